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
    cutsLocally_ = cutsLocally(drawn_);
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
    return wholePairs(qtCut(room));
}

// Eliding keeps the whole text's direction marks and isolates, so what it shows is the kept start,
// the ellipsis with those marks, and the kept end. Qt takes a character outside the basic plane
// that only extends its neighbour (a skin tone, a tag) for a place to cut, and keeps half of its
// pair of surrogates; the kept part then stops at the whole grapheme before that place instead.
QString VTElidedLabel::wholePairs(const QString &cut) const
{
    const QString &text = drawn_;
    qsizetype same = 0;
    while (same < cut.size() && same < text.size() && cut[same] == text[same])
        ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < cut.size() - same && sameEnd < text.size() - same &&
           cut[cut.size() - 1 - sameEnd] == text[text.size() - 1 - sameEnd])
        ++sameEnd;
    const auto splits = [&text](qsizetype at) {
        return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
    };
    const qsizetype tailFrom = text.size() - sameEnd;
    const bool headSplit = mode_ != Qt::ElideLeft && splits(same);
    const bool tailSplit = mode_ != Qt::ElideRight && splits(tailFrom);
    if (!headSplit && !tailSplit)
        return cut;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype head = same;
    if (headSplit) {
        graphemes.setPosition(same);
        head = std::max<qsizetype>(graphemes.toPreviousBoundary(), 0);
    }
    qsizetype tail = tailFrom;
    if (tailSplit) {
        graphemes.setPosition(tailFrom);
        tail = graphemes.toNextBoundary();
        tail = tail < 0 ? text.size() : tail;
    }
    return cut.first(head) + cut.sliced(same, cut.size() - same - sameEnd) + text.sliced(tail);
}

QString VTElidedLabel::qtCut(double room) const
{
    const QFontMetricsF metrics(font());
    if (!cutsLocally_ || mode_ == Qt::ElideNone)
        return metrics.elidedText(drawn_, mode_, room);
    // Only the ends the room can show are measured: a device's text of hundreds of characters in a
    // narrow row was shaped whole on every resize, for a few dozen characters drawn. Each end stops
    // where the whole text has a grapheme boundary, so a flag, a joined emoji or an accented letter
    // is never split, nor are its pairs of surrogates.
    const auto wide = [&](const QString &end) { return metrics.horizontalAdvance(end) > room; };
    std::optional<QTextBoundaryFinder> graphemes;
    for (qsizetype reach = qsizetype(room / std::max(1.0, metrics.averageCharWidth())) * 2 + 8;
         2 * reach < drawn_.size(); reach *= 2) {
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

// Whether an end of the text is cut as the whole text is. Direction is not: an isolate takes its
// direction from its first strong letter, however far on, and eliding keeps every direction mark
// and isolate of the part it removes, so an end alone loses the ones beyond it; nor are flags,
// whose letters pair from the start of their run, nor a soft hyphen, drawn only where a line
// breaks at it. Elsewhere a grapheme only looks at its
// neighbours, and the ends stop at the whole text's boundaries.
bool VTElidedLabel::cutsLocally(const QString &text)
{
    for (const char32_t code : text.toUcs4()) {
        switch (QChar::direction(code)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
        const bool mark = code == 0x200E || code == 0x200F || code == 0xAD;
        const bool flagLetter = code >= 0x1F1E6 && code <= 0x1F1FF;
        if (mark || flagLetter)
            return false;
    }
    return true;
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
