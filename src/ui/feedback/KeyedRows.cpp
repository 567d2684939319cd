#include "ui/feedback/KeyedRows.h"

#include <QApplication>

namespace {

QWidget *firstControl(QWidget *row)
{
    if (!row)
        return nullptr;
    for (QWidget *child : row->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled())
            return child;
    return nullptr;
}

QWidget *namedControl(QWidget *row, const QString &name)
{
    if (!row || name.isEmpty())
        return nullptr;
    for (QWidget *child : row->findChildren<QWidget *>())
        if (child->accessibleName() == name && (child->focusPolicy() & Qt::TabFocus) && child->isEnabled())
            return child;
    return nullptr;
}

} // namespace

void KeyedRowsDetail::replace(QVBoxLayout *layout, QWidget *old, QWidget *replacement)
{
    QWidget *focused = QApplication::focusWidget();
    const bool held = focused && (focused == old || old->isAncestorOf(focused));
    const QString name = held ? focused->accessibleName() : QString();
    const int at = layout->indexOf(old);
    layout->removeWidget(old);
    if (replacement) {
        layout->insertWidget(at, replacement);
        if (layout->parentWidget() && layout->parentWidget()->isVisible())
            replacement->show(); // now, so that it can take the keyboard
    }
    // Later, not now: a row's own button may be what changed its item.
    old->hide();
    old->deleteLater();
    if (!held)
        return;
    QWidget *next = replacement;
    if (!next && at >= 0 && at < layout->count())
        next = layout->itemAt(at)->widget();
    if (!next && at > 0 && at - 1 < layout->count())
        next = layout->itemAt(at - 1)->widget();
    QWidget *control = namedControl(replacement, name);
    if (!control)
        control = firstControl(next);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}
