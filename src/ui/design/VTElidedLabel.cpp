#include "ui/design/VTElidedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>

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
    drawn_ = drawable(text);
    fullAdvance_ = -1;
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
    return int(std::ceil(fullAdvance())) + 1;
}

double VTElidedLabel::fullAdvance() const
{
    if (fullAdvance_ < 0)
        fullAdvance_ = QFontMetricsF(font()).horizontalAdvance(drawn_);
    return fullAdvance_;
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
        fullAdvance_ = -1;
        updateGeometry();
        refit();
    }
}

void VTElidedLabel::refit()
{
    const double room = contentsRect().width() - 2 * margin();
    cut_ = fullAdvance() > room;
    const QString shown = cut_ ? elided(room) : drawn_;
    if (text() != shown)
        QLabel::setText(shown);
    const QString tip = cut_ ? full_ : wholeTip_;
    if (toolTip() != tip)
        setToolTip(tip);
}

QString VTElidedLabel::elided(double room) const
{
    // Only the ends the room can show are measured: a device's text of hundreds of characters in a
    // narrow row was shaped whole on every resize, for a few dozen characters drawn. An end wider
    // than the room on its own is cut just as the whole text would be, so each end stops where the
    // whole text has a grapheme boundary: a flag, a joined emoji or an accented letter is never
    // split, nor are its pairs of surrogates.
    const QFontMetricsF metrics(font());
    const auto wide = [&](const QString &end) { return metrics.horizontalAdvance(end) > room; };
    std::optional<QTextBoundaryFinder> graphemes;
    for (qsizetype reach = qsizetype(room / std::max(1.0, metrics.averageCharWidth())) * 2 + 8;
         mode_ != Qt::ElideNone && 2 * reach < drawn_.size(); reach *= 2) {
        if (!graphemes)
            graphemes.emplace(QTextBoundaryFinder::Grapheme, drawn_);
        graphemes->setPosition(reach);
        const qsizetype head =
            graphemes->isAtBoundary() ? reach : std::max<qsizetype>(graphemes->toPreviousBoundary(), 0);
        graphemes->setPosition(drawn_.size() - reach);
        const qsizetype tailFrom =
            graphemes->isAtBoundary() ? drawn_.size() - reach : graphemes->toNextBoundary();
        const QString first = drawn_.first(head);
        const QString last = drawn_.sliced(tailFrom);
        if (mode_ == Qt::ElideRight && wide(first))
            return metrics.elidedText(first, mode_, room);
        if (mode_ == Qt::ElideLeft && wide(last))
            return metrics.elidedText(last, mode_, room);
        if (mode_ == Qt::ElideMiddle && wide(first) && wide(last))
            return metrics.elidedText(first + last, mode_, room);
    }
    return metrics.elidedText(drawn_, mode_, room);
}

// A device's U+009C is a character to draw: eliding and drawing alike take it for the end of one
// of a text's variants, showing only the part before it or whichever part fits.
QString VTElidedLabel::drawable(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x9C), QChar(QChar::ReplacementCharacter));
    return out;
}

#include "moc_VTElidedLabel.cpp"
