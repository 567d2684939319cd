#include "ui/design/KeyedRows.h"

#include "ui/design/Divider.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {

bool takesKeyboard(const QWidget *widget, const QWidget *row)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(row);
}

} // namespace

KeyedRows::KeyedRows(int spacing, bool divided, Make make, QWidget *parent)
    : QWidget(parent)
    , divided_(divided)
    , make_(std::move(make))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
}

void KeyedRows::setKeys(const QList<qint64> &numbers)
{
    QStringList keys;
    keys.reserve(numbers.size());
    for (const qint64 number : numbers)
        keys.append(QString::number(number));
    setKeys(keys);
}

void KeyedRows::setKeys(const QStringList &keys)
{
    QWidget *focused = QApplication::focusWidget();
    const QStringList old = keys_;
    keys_ = keys;
    keys_.removeDuplicates();
    if (batch_ > 0)
        limit_ = std::max<qsizetype>(batch_, lastMade() + 1);
    place(old, focused && isAncestorOf(focused) ? focused : nullptr);
    updateRows(0);
}

void KeyedRows::updateRows(qsizetype from)
{
    for (qsizetype i = from; i < wanted(); ++i)
        if (const Row &row = rows_[keys_[i]]; row.update)
            row.update();
}

// The rows already made stay, with new keys among them; keys past the last of them wait for the
// scroll, so a list whose every key is new makes one batch, however far the operator had scrolled.
qsizetype KeyedRows::lastMade() const
{
    for (qsizetype i = keys_.size() - 1; i >= 0; --i)
        if (rows_.contains(keys_[i]))
            return i;
    return -1;
}

void KeyedRows::makeAsScrolled(int batch)
{
    batch_ = batch;
    limit_ = batch;
}

qsizetype KeyedRows::wanted() const
{
    return batch_ > 0 ? std::min(keys_.size(), limit_) : keys_.size();
}

// Rows whose key went are removed; only new keys get new rows. The layout is set again only when
// the rows or their order changed, which moves the kept widgets without making them again.
void KeyedRows::place(const QStringList &old, QWidget *focused)
{
    const QList<QWidget *> before = laidOut();
    const qsizetype count = wanted();
    const QSet<QString> kept(keys_.cbegin(), keys_.cbegin() + count);
    qsizetype focusedAt = -1;
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (focused && it->widget->isAncestorOf(focused))
            focusedAt = old.indexOf(it.key());
        layout_->removeWidget(it->widget);
        it->widget->hide();
        it->widget->deleteLater();
        it = rows_.erase(it);
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (rows_.contains(keys_[i]))
            continue;
        Row row = make_(keys_[i], this);
        ++made_;
        rows_.insert(keys_[i], row);
    }
    if (rows() != before)
        layOut();
    if (focusedAt >= 0)
        focusNear(old, focusedAt);
}

void KeyedRows::layOut()
{
    while (layout_->count() > 0)
        delete layout_->takeAt(0);
    const QList<QWidget *> shown = rows();
    const qsizetype lines = divided_ ? std::max<qsizetype>(shown.size() - 1, 0) : 0;
    while (dividers_.size() > lines)
        delete dividers_.takeLast();
    while (dividers_.size() < lines)
        dividers_.append(horizontalDivider(this));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i > 0 && divided_) {
            layout_->addWidget(dividers_[i - 1]);
            dividers_[i - 1]->show();
        }
        layout_->addWidget(shown[i]);
        shown[i]->show();
    }
}

// The keyboard goes to the next row that stayed, or else the one before, never to the window.
void KeyedRows::focusNear(const QStringList &old, qsizetype at)
{
    QList<QString> order;
    for (qsizetype i = at + 1; i < old.size(); ++i)
        order.append(old[i]);
    for (qsizetype i = at - 1; i >= 0; --i)
        order.append(old[i]);
    for (const QString &key : order) {
        const auto it = rows_.constFind(key);
        if (it == rows_.cend())
            continue;
        QWidget *row = it->widget;
        if (takesKeyboard(row, this)) {
            row->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (QWidget *child : row->findChildren<QWidget *>())
            if (takesKeyboard(child, row)) {
                child->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
}

// The rows in the order the layout holds them now.
QList<QWidget *> KeyedRows::laidOut() const
{
    QList<QWidget *> widgets;
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget *widget = layout_->itemAt(i)->widget(); !dividers_.contains(widget))
            widgets.append(widget);
    return widgets;
}

QWidget *KeyedRows::row(const QString &key) const
{
    const auto it = rows_.constFind(key);
    return it == rows_.cend() ? nullptr : it->widget;
}

QList<QWidget *> KeyedRows::rows() const
{
    QList<QWidget *> widgets;
    for (qsizetype i = 0; i < wanted(); ++i)
        if (const auto it = rows_.constFind(keys_[i]); it != rows_.cend())
            widgets.append(it->widget);
    return widgets;
}

bool KeyedRows::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchScroll();
    return QWidget::event(event);
}

void KeyedRows::watchScroll()
{
    if (batch_ <= 0)
        return;
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    if (area == scroll_)
        return;
    if (scroll_) {
        scroll_->verticalScrollBar()->disconnect(this);
        scroll_->viewport()->removeEventFilter(this);
    }
    scroll_ = area;
    if (!area)
        return;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &KeyedRows::grow);
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &KeyedRows::grow);
    area->viewport()->installEventFilter(this);
    grow();
}

bool KeyedRows::eventFilter(QObject *watched, QEvent *event)
{
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize)
        grow();
    return QWidget::eventFilter(watched, event);
}

// More rows are made once the end of the made ones comes within a screenful of the view.
void KeyedRows::grow()
{
    if (!scroll_ || wanted() >= keys_.size())
        return;
    QWidget *viewport = scroll_->viewport();
    const int end = mapTo(viewport, QPoint(0, height())).y();
    if (end > 2 * viewport->height())
        return;
    const qsizetype from = wanted();
    limit_ += batch_;
    place(keys_, nullptr);
    updateRows(from);
}

#include "moc_KeyedRows.cpp"
