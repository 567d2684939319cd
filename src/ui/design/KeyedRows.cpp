#include "ui/design/KeyedRows.h"

#include "ui/design/Divider.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QVBoxLayout>

KeyedRows::KeyedRows(int spacing, bool divided, Make make, QWidget *parent)
    : QWidget(parent)
    , divided_(divided)
    , layout_(new QVBoxLayout(this))
    , keyed_([this, make = std::move(make)](const QString &key) {
        const Row row = make(key, this);
        return KeyedWidgets::Item{row.widget, row.update};
    })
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
    keys_ = keys;
    keys_.removeDuplicates();
    if (batch_ > 0)
        limit_ = std::max<qsizetype>(batch_, lastMade() + 1);
    place(0);
}

// The rows already made stay, with new keys among them; keys past the last of them wait for the
// scroll, so a list whose every key is new makes one batch, however far the operator had scrolled.
qsizetype KeyedRows::lastMade() const
{
    for (qsizetype i = keys_.size() - 1; i >= 0; --i)
        if (keyed_.widget(keys_[i]))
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

// Only the rows or their order changing sets the layout again, which moves the kept widgets
// without making them again.
void KeyedRows::place(qsizetype updateFrom)
{
    const QList<QWidget *> before = laidOut();
    keyed_.setKeys(keys_.mid(0, wanted()), updateFrom);
    if (rows() != before)
        layOut();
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

// The rows in the order the layout holds them now.
QList<QWidget *> KeyedRows::laidOut() const
{
    QList<QWidget *> widgets;
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget *widget = layout_->itemAt(i)->widget(); !dividers_.contains(widget))
            widgets.append(widget);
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
    place(from);
}

#include "moc_KeyedRows.cpp"
