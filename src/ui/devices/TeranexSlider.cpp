/*
 * Shows one numeric setting as a title, a number, a reset button and a slider, and writes it back
 * through the controller. Two sources feed the display: the controller's value, and dragging_,
 * which overrides it while an edit is in progress. Slider movement only updates dragging_ and the
 * header; the end of the edit either writes once or drops the value. When the range shrinks to a
 * single value, a painted bar takes the slider's place.
 */
#include "ui/devices/TeranexSlider.h"

#include "control/RouterController.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSliderEdit.h"
#include "ui/devices/DeviceStyle.h"
#include "ui/devices/TeranexRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {
// The capsule that stands in for a slider held at one value by the other end of its pair. The
// word is painted, so the bar is read as the one element its accessible name describes.
class PinnedBar : public QWidget {
public:
    explicit PinnedBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(20);
        setFont(Font::vtFootnote());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QString word = QStringLiteral("pinned");
        const int wordWidth = fontMetrics().horizontalAdvance(word);
        painter.setPen(SystemColors::current(SystemColor::tertiaryLabel));
        painter.drawText(QRect(width() - wordWidth, 0, wordWidth, height()), Qt::AlignCenter, word);
        QColor fill = SystemColors::current(SystemColor::quaternaryLabel);
        fill.setAlphaF(fill.alphaF() * 0.35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The line is 4 pixels high on the middle of the bar and stops 6 pixels before the word;
        // the maximum with 0 keeps its width from going negative in a very narrow row.
        painter.drawRoundedRect(QRectF(0, height() / 2.0 - 2, std::max(0, width() - wordWidth - 6), 4), 2, 2);
    }
};

// QSlider works in int, so a 64-bit whole number is clamped to that range instead of wrapping. A
// value with no whole form becomes 0.
int position(double value)
{
    return int(std::clamp<qint64>(TeranexRules::wholeNumber(value).value_or(0), INT_MIN, INT_MAX));
}
} // namespace

TeranexSlider::TeranexSlider(const TeranexConfig::Control &control, RouterController &controller,
                             QWidget *parent)
    : QWidget(parent)
    , control_(control)
    , controller_(controller)
{
    // The name is set once from the first control; setControl does not change it.
    setObjectName(QStringLiteral("slider:") + control.id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(2);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = DeviceStyle::label(control.title, Font::vtBody(), SystemColor::label, this);
    value_ = DeviceStyle::label(QString(), Font::scaled(12, QFont::DemiBold), SystemColor::label, this);
    value_->setMinimumWidth(46);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reset_ = new QToolButton(this);
    reset_->setAutoRaise(true);
    reset_->setIcon(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward"), SystemColor::secondaryLabel));
    header->addWidget(title_);
    header->addStretch(1);
    header->addSpacing(8);
    header->addWidget(value_);
    header->addWidget(reset_);
    column->addLayout(header);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    edit_ = new VTSliderEdit(slider_);
    pinned_ = new PinnedBar(this);
    column->addWidget(slider_);
    column->addWidget(pinned_);
    connect(slider_, &QSlider::valueChanged, this, &TeranexSlider::moved);
    connect(edit_, &VTSliderEdit::ended, this, &TeranexSlider::editEnded);
    connect(reset_, &QToolButton::clicked, this, &TeranexSlider::resetToNeutral);
    // Runs last because it fills in the labels, slider and bar created above.
    setControl(control);
}

void TeranexSlider::setControl(const TeranexConfig::Control &control)
{
    control_ = control;
    DeviceStyle::setText(title_, control.title);
    reset_->setToolTip(QStringLiteral("Reset ") + control.title);
    reset_->setAccessibleName(reset_->toolTip());
    slider_->setAccessibleName(control.title);
    pinned_->setToolTip(TeranexRules::pinnedHelp(control.title, control.lower));
    pinned_->setAccessibleName(control.title + QStringLiteral(" is pinned at ") +
                               TeranexRules::wholeText(control.lower, control.lower));
    // The range has to come before the value, since QSlider clamps a new value to the range it has
    // at that moment.
    showRange();
    refresh();
}

void TeranexSlider::showRange()
{
    // Written as a negation so that equal ends, reversed ends and NaN all count as pinned.
    const bool pinned = !(control_.upper > control_.lower);
    slider_->setVisible(!pinned);
    pinned_->setVisible(pinned);
    // Narrowing the range can move the knob, and that must not look like an operator's change.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(position(control_.lower), position(std::max(control_.lower, control_.upper)));
}

double TeranexSlider::deviceValue() const
{
    return TeranexRules::deviceValue(controller_.teranexConfig().string(control_.block, control_.key),
                                     control_.neutral);
}

double TeranexSlider::shownValue() const
{
    return dragging_.value_or(deviceValue());
}

void TeranexSlider::refresh()
{
    // During an edit the knob is left alone, but the header is still redrawn, because the unit or
    // the neutral value may have changed with the control.
    if (!dragging_) {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(position(deviceValue()));
    }
    showHeader();
}

void TeranexSlider::showHeader()
{
    const double shown = shownValue();
    // Compared as printed text, so 0.4 counts as neutral when the neutral value is 0, just as the
    // label reads.
    const bool neutral = TeranexRules::wholeText(shown, control_.neutral) ==
        TeranexRules::wholeText(control_.neutral, control_.neutral);
    DeviceStyle::setText(value_, TeranexRules::wholeText(shown, control_.neutral) + control_.unit);
    DeviceStyle::tone(value_, neutral ? SystemColor::secondaryLabel : SystemColor::label);
    reset_->setEnabled(!neutral);
}

void TeranexSlider::moved(int position)
{
    // Changes outside an edit are not the operator's, so they must not start an override that no
    // edit end would clear.
    if (!edit_->inProgress())
        return;
    dragging_ = double(position);
    showHeader();
}

void TeranexSlider::editEnded(std::optional<int> position)
{
    // No position means the edit was abandoned: nothing is written and the controller's value
    // returns.
    if (!position) {
        dragging_.reset();
        refresh();
        return;
    }
    dragging_ = double(*position);
    commit();
}

void TeranexSlider::commit()
{
    if (!dragging_)
        return;
    const QString text = TeranexRules::wholeText(*dragging_, control_.neutral);
    // Cleared before the write, so a refresh that the write sets off already follows the
    // controller and not the finished edit.
    dragging_.reset();
    controller_.setTeranexValue(control_.block, control_.key, text);
    refresh();
}

void TeranexSlider::resetToNeutral()
{
    // A reset also drops an edit in progress; otherwise the old drag value would keep hiding the
    // neutral one.
    dragging_.reset();
    controller_.setTeranexValue(control_.block, control_.key,
                                TeranexRules::wholeText(control_.neutral, control_.neutral));
    refresh();
}

#include "moc_TeranexSlider.cpp"
