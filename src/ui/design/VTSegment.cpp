#include "ui/design/VTSegment.h"

#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegmentButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>

QList<VTSegment::Item> VTSegment::titled(const QStringList &titles)
{
    QList<Item> items;
    for (const QString &title : titles)
        items.append({title});
    return items;
}

VTSegment::VTSegment(const QString &accessibleName, const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , row_(new QHBoxLayout(this))
{
    setAccessibleName(accessibleName);
    // A control keeps its natural width unless its owner lets it stretch.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setItems(items);
}

void VTSegment::setItems(const QList<Item> &items)
{
    if (items == items_ && buttons_.size() == items.size())
        return;
    items_ = items;
    // Segments stay in their places: a pick may change the items from inside the clicked segment's
    // own handler, and a segment holding the keyboard keeps it while it is there.
    while (buttons_.size() > items.size()) {
        VTSegmentButton *button = buttons_.takeLast();
        row_->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    for (int index = 0; index < items.size(); ++index) {
        if (index == buttons_.size()) {
            auto *button = new VTSegmentButton(*this, index);
            row_->addWidget(button, 1);
            buttons_ << button;
        }
        const Item &item = items.at(index);
        VTSegmentButton *button = buttons_.at(index);
        button->setText(item.title);
        button->setAccessibleName(item.accessibleName.isEmpty() ? item.title : item.accessibleName);
        button->setAccessibleDescription(accessibleName());
        button->setIcon(item.symbol.isEmpty() ? QIcon() : SymbolIcon::icon(item.symbol));
        button->updateGeometry();
    }
    if (!value_.isEmpty())
        setValue(value_);
    else
        setCurrent(current_ < count() ? current_ : -1);
}

void VTSegment::setTitle(int index, const QString &title)
{
    if (index < 0 || index >= count() || items_.at(index).title == title)
        return;
    Item &item = items_[index];
    item.title = title;
    buttons_.at(index)->setText(title);
    if (item.accessibleName.isEmpty())
        buttons_.at(index)->setAccessibleName(title);
    // One segment's new width is every segment's under a uniform width.
    for (VTSegmentButton *button : std::as_const(buttons_))
        button->updateGeometry();
}

QList<QAbstractButton *> VTSegment::segments() const
{
    QList<QAbstractButton *> buttons;
    for (VTSegmentButton *button : buttons_)
        buttons << button;
    return buttons;
}

void VTSegment::setCurrent(int index)
{
    current_ = index >= 0 && index < count() ? index : -1;
    value_ = current_ >= 0 ? items_.at(current_).value : QString();
    refreshSelection();
}

void VTSegment::setValue(const QString &value)
{
    current_ = -1;
    for (int index = 0; index < count() && !value.isEmpty(); ++index) {
        if (items_.at(index).value == value)
            current_ = index;
    }
    value_ = value;
    refreshSelection();
}

void VTSegment::setUniformWidth(int least)
{
    uniformLeast_ = least;
    for (VTSegmentButton *button : std::as_const(buttons_))
        button->updateGeometry();
}

int VTSegment::uniformWidth() const
{
    if (!uniformLeast_)
        return 0;
    int widest = *uniformLeast_;
    for (const VTSegmentButton *button : buttons_)
        widest = std::max(widest, button->naturalSize().width());
    return widest;
}

void VTSegment::pick(int index)
{
    if (index < 0 || index >= count())
        return;
    const QString value = items_.at(index).value;
    if (selectsOnPick_)
        setCurrent(index);
    Q_EMIT picked(index);
    Q_EMIT chosen(value);
}

void VTSegment::step(int from, int by)
{
    int to = from + by;
    while (to >= 0 && to < count() && !buttons_.at(to)->isEnabled())
        to += by;
    if (to < 0 || to >= count())
        return;
    buttons_.at(to)->setFocus(by > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    pick(to);
}

void VTSegment::refreshSelection()
{
    // Tab stops on one segment, the selected one, so the control is one stop in the focus chain;
    // a click picks without taking the keyboard from where it is.
    const int stop = std::max(current_, 0);
    bool moved = false;
    for (int index = 0; index < count(); ++index) {
        VTSegmentButton *button = buttons_.at(index);
        moved = moved || button->isChecked() != (index == current_);
        button->setChecked(index == current_);
        button->setFocusPolicy(index == stop ? Qt::TabFocus : Qt::NoFocus);
    }
    // A segment's divider follows its neighbour's selection, so a move repaints them all; owners
    // that set the same choice again on every refresh repaint nothing.
    if (moved) {
        for (VTSegmentButton *button : std::as_const(buttons_))
            button->update();
    }
}

#include "moc_VTSegment.cpp"
