#include "ui/deck/DeckSegmentPicker.h"

#include <QHBoxLayout>
#include <QPushButton>

DeckSegmentPicker::DeckSegmentPicker(const QStringList &choices, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const QString &choice : choices) {
        auto *segment = new QPushButton(choice, this);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setAccessibleName(choice);
        segment->setAccessibleDescription(label);
        connect(segment, &QPushButton::clicked, this, [this, choice] {
            setValue(choice);
            if (onPick)
                onPick(choice);
        });
        segments_ << segment;
        layout->addWidget(segment, 1);
    }
}

void DeckSegmentPicker::setValue(const QString &value)
{
    value_ = value;
    for (QPushButton *segment : segments_)
        segment->setChecked(segment->text() == value);
}

#include "moc_DeckSegmentPicker.cpp"
