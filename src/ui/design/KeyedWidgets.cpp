/*
 * Keeps a map from key to widget in step with a list of keys, so that a widget whose key stays is
 * used again. setKeys() removes, makes and updates widgets and then, if the keyboard was in a
 * removed one, calls focusNear(). Its result tells the caller whether to lay the widgets out
 * again, which placeIn() can do.
 */
#include "ui/design/KeyedWidgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QSet>

namespace {

bool takesKeyboard(const QWidget *widget, const QWidget *row)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(row);
}

} // namespace

KeyedWidgets::KeyedWidgets(Make make)
    : make_(std::move(make))
{ }

bool KeyedWidgets::setKeys(const QList<qint64> &numbers)
{
    QStringList keys;
    keys.reserve(numbers.size());
    for (const qint64 number : numbers)
        keys.append(QString::number(number));
    return setKeys(keys);
}

bool KeyedWidgets::setKeys(const QStringList &keys, qsizetype updateFrom)
{
    // Read before any widget is hidden, since Qt moves the focus away from a widget that hides.
    QWidget *focused = QApplication::focusWidget();
    const QList<QWidget *> before = widgets();
    const QStringList old = keys_;
    keys_ = keys;
    keys_.removeDuplicates();
    const QSet<QString> kept(keys_.cbegin(), keys_.cend());
    qsizetype focusedAt = -1;
    for (auto it = items_.begin(); it != items_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (focused && (it->widget == focused || it->widget->isAncestorOf(focused)))
            focusedAt = old.indexOf(it.key());
        // Deletion waits for the event loop, so the widget is hidden now; a change of keys made
        // from the widget's own click handler does not destroy it under the running code.
        it->widget->hide();
        it->widget->deleteLater();
        it = items_.erase(it);
    }
    for (const QString &key : std::as_const(keys_)) {
        if (items_.contains(key))
            continue;
        items_.insert(key, make_(key));
        ++made_;
    }
    for (qsizetype i = updateFrom; i < keys_.size(); ++i)
        if (const Item &item = items_[keys_[i]]; item.update)
            item.update();
    // Comes after the updates, which may have enabled or hidden the controls this search looks at.
    if (focusedAt >= 0)
        focusNear(old, focusedAt);
    return widgets() != before;
}

QWidget *KeyedWidgets::widget(const QString &key) const
{
    const auto it = items_.constFind(key);
    return it == items_.cend() ? nullptr : it->widget;
}

QList<QWidget *> KeyedWidgets::widgets() const
{
    QList<QWidget *> out;
    out.reserve(keys_.size());
    for (const QString &key : keys_)
        if (const auto it = items_.constFind(key); it != items_.cend())
            out.append(it->widget);
    return out;
}

void KeyedWidgets::placeIn(QLayout *layout, int at) const
{
    const QList<QWidget *> shown = widgets();
    // All of them come out before the first goes in, so the insert positions count only the
    // layout's other items.
    for (QWidget *widget : shown)
        layout->removeWidget(widget);
    auto *box = qobject_cast<QBoxLayout *>(layout);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (box)
            box->insertWidget(at + int(i), shown[i]);
        else
            layout->addWidget(shown[i]);
        shown[i]->show();
    }
}

// The keyboard goes to the next widget that stayed, or else the one before, never to the window.
void KeyedWidgets::focusNear(const QStringList &old, qsizetype at)
{
    // With a, b, c, d and c gone, the order tried is d, b, a. Keys that went in the same change
    // have no widget and are passed over; if no row can take the keyboard, the focus stays where
    // Qt left it.
    QList<QString> order;
    for (qsizetype i = at + 1; i < old.size(); ++i)
        order.append(old[i]);
    for (qsizetype i = at - 1; i >= 0; --i)
        order.append(old[i]);
    for (const QString &key : order) {
        QWidget *row = widget(key);
        if (!row)
            continue;
        if (takesKeyboard(row, row)) {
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
