#include "ui/design/VTElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

VTElidedLabel::VTElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , mode_(mode)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void VTElidedLabel::setFullText(const QString &text)
{
    if (text == full_ && !text.isEmpty())
        return;
    full_ = text;
    setAccessibleName(text);
    updateGeometry();
    refit();
}

void VTElidedLabel::setWholeToolTip(const QString &tip)
{
    wholeTip_ = tip;
    refit();
}

QSize VTElidedLabel::sizeHint() const
{
    return {textWidth() + horizontalRoom(), QLabel::sizeHint().height()};
}

QSize VTElidedLabel::minimumSizeHint() const
{
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("W…"));
    return {std::min(least, textWidth()) + horizontalRoom(), QLabel::minimumSizeHint().height()};
}

int VTElidedLabel::textWidth() const
{
    // Rounded up with a pixel to spare: eliding measures in fractions and must find the text fits.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_))) + 1;
}

int VTElidedLabel::horizontalRoom() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

void VTElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void VTElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refit();
    }
}

void VTElidedLabel::refit()
{
    const double room = contentsRect().width() - 2 * margin();
    const QFontMetricsF metrics(font());
    cut_ = metrics.horizontalAdvance(full_) > room;
    const QString shown = cut_ ? metrics.elidedText(full_, mode_, room) : full_;
    if (text() != shown)
        QLabel::setText(shown);
    const QString tip = cut_ ? full_ : wholeTip_;
    if (toolTip() != tip)
        setToolTip(tip);
}

#include "moc_VTElidedLabel.cpp"
