/*
 * Shows titled segments as checkable tool buttons in a row. The button group holds the checked
 * state and uses each segment's list position as its button's id, so setCurrent, current and the
 * pick callback share one numbering. setSegments has to come before setCurrent, which needs a
 * button to check.
 */
#include "ui/panel/SegmentedPicker.h"

#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegment.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedPicker::SegmentedPicker(const QString &accessibleName, QWidget *parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
    , row_(new QHBoxLayout(this))
{
    setAccessibleName(accessibleName);
    // A picker keeps its natural width unless its owner lets it stretch.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    group_->setExclusive(true);
    // idClicked follows clicks, not setChecked, so setCurrent moves the check without calling
    // onPick.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (onPick)
            onPick(id);
    });
}

void SegmentedPicker::setSegments(const QList<Segment> &segments)
{
    // Equal segments leave the buttons alone and so keep the checked one. A rebuild starts with
    // none checked, and the owner has to call setCurrent again.
    if (segments.size() == segments_.size() &&
        std::equal(
            segments.cbegin(), segments.cend(), segments_.cbegin(),
            [](const Segment &a, const Segment &b) { return a.title == b.title && a.symbol == b.symbol; }))
        return;
    segments_ = segments;
    for (QAbstractButton *button : group_->buttons()) {
        group_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < segments.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        vtSegment(button);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // a segment is never cut
        button->setText(segments[i].title);
        button->setAccessibleName(segments[i].title);
        if (!segments[i].symbol.isEmpty()) {
            button->setIcon(SymbolIcon::icon(segments[i].symbol));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        group_->addButton(button, i);
        row_->addWidget(button);
    }
}

void SegmentedPicker::setCurrent(int index)
{
    // An index without a button leaves the check where it is.
    if (QAbstractButton *button = group_->button(index))
        button->setChecked(true);
}

int SegmentedPicker::current() const
{
    // -1 while no segment is checked.
    return group_->checkedId();
}

int SegmentedPicker::count() const
{
    return int(segments_.size());
}

#include "moc_SegmentedPicker.cpp"
