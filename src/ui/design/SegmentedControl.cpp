#include "ui/design/SegmentedControl.h"

#include "ui/design/VTSegment.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedControl::SegmentedControl(const QList<Segment> &segments, QWidget *parent)
    : QWidget(parent)
    , segments_(segments)
    , group_(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Exclusive by hand: a group that is exclusive cannot show "none selected".
    group_->setExclusive(false);
    for (int index = 0; index < segments.size(); ++index) {
        auto *button = new QPushButton(segments.at(index).title, this);
        button->setCheckable(true);
        vtSegment(button);
        group_->addButton(button, index);
        layout->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    equalise();
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        setValue(segments_.at(index).value);
        Q_EMIT chosen(value_);
    });
}

// Segments of one width, as a segmented control draws them; measured again when the font or the
// style changes the texts' widths.
void SegmentedControl::equalise()
{
    int widest = 84;
    for (QAbstractButton *button : group_->buttons())
        widest = qMax(widest, button->fontMetrics().horizontalAdvance(button->text()) + 24);
    for (QAbstractButton *button : group_->buttons())
        button->setFixedWidth(widest);
}

void SegmentedControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::PolishRequest)
        equalise();
}

void SegmentedControl::setTitle(int index, const QString &title)
{
    if (group_->button(index)->text() == title)
        return;
    group_->button(index)->setText(title);
    equalise();
}

void SegmentedControl::setValue(const QString &value)
{
    value_ = value;
    for (int index = 0; index < segments_.size(); ++index)
        group_->button(index)->setChecked(segments_.at(index).value == value);
}

int SegmentedControl::selectedIndex() const
{
    for (int index = 0; index < segments_.size(); ++index) {
        if (segments_.at(index).value == value_)
            return index;
    }
    return -1;
}

#include "moc_SegmentedControl.cpp"
