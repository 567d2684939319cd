/*
 * Builds a row of a title and two buttons that moves a number by a fixed step. A click goes to
 * stepBy, which picks the next value and announces it through stepped, while setValue and setRange
 * change the row silently. Every path ends in show, which stores the value and brings the title
 * and buttons in line with it.
 */
#include "ui/editor/StepperRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

StepperRow::StepperRow(Title title, int low, int high, int step, QWidget *parent)
    : QWidget(parent)
    , makeTitle_(std::move(title))
    , title_(new QLabel(this))
    , down_(new QToolButton(this))
    , up_(new QToolButton(this))
    , low_(low)
    , high_(high)
    , step_(step)
    , value_(low)
{
    title_->setTextFormat(Qt::PlainText);
    down_->setText(QStringLiteral("−"));
    up_->setText(QStringLiteral("+"));
    down_->setAccessibleName(QStringLiteral("Decrement"));
    up_->setAccessibleName(QStringLiteral("Increment"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_, 1);
    layout->addWidget(down_);
    layout->addWidget(up_);
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    show(value_);
}

void StepperRow::setValue(int value)
{
    show(value);
}

void StepperRow::setRange(int low, int high)
{
    low_ = low;
    high_ = high;
    show(value_);
}

void StepperRow::stepBy(int direction)
{
    // A step past an end lands on that end: with a range of 1 to 10 and a step of 4, going up from
    // 9 gives 13, clamped to 10.
    const int next = std::clamp(value_ + direction * step_, low_, high_);
    if (next == value_)
        return;
    show(next);
    Q_EMIT stepped(next);
}

void StepperRow::show(int value)
{
    value_ = value;
    const QString text = makeTitle_(value);
    if (title_->text() != text)
        title_->setText(text);
    title_->setAccessibleName(text);
    down_->setEnabled(value > low_);
    up_->setEnabled(value < high_);
}

#include "moc_StepperRow.cpp"
