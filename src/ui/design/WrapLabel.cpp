/*
 * Wraps and paints plain text itself, and leaves to QLabel whatever plain() turns down. The text
 * is measured into words with their widths; lines() breaks those at a width, shownLines() cuts the
 * result to the line limit, and both the height answer and the painting use shownLines(), so they
 * agree at the same width. The words are cached for the current text and font and the breaks for
 * the last width asked, so repeated layout passes do not measure again.
 */
#include "ui/design/WrapLabel.h"

#include "ui/design/SimpleTextLayout.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <optional>

namespace {

// A readable measure for the preferred width, as QLabel takes for wrapped text.
constexpr int preferredColumns = 80;

// Labels of a form share a few fonts; the raw font behind each is looked up once, on the main
// thread where every label lives.
const SimpleTextLayout &layoutFor(const QFont &font)
{
    static QFont last;
    static std::optional<SimpleTextLayout> layout;
    // One font is remembered, so the layout behind the returned reference lasts only until another
    // font is asked for.
    if (!layout || !(last == font)) {
        last = font;
        layout.emplace(font);
    }
    return *layout;
}

} // namespace

WrapLabel::WrapLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// What the painting here leaves out, such as an indent, a margin or mouse selection, sends the
// label back to QLabel. An indent of -1, QLabel's default, passes.
bool WrapLabel::plain() const
{
    return textFormat() == Qt::PlainText && !(textInteractionFlags() & Qt::TextSelectableByMouse) &&
        indent() <= 0 && margin() == 0;
}

const WrapLabel::Measure &WrapLabel::measure() const
{
    if (measure_.text == text() && measure_.font == font())
        return measure_;
    measure_ = Measure{.text = text(), .font = font()};
    // The kept line breaks were made from the old words.
    breaksWidth_ = -1;
    const SimpleTextLayout &simple = layoutFor(font());
    const QFontMetricsF metrics(font());
    const auto advance = [&](const QString &piece) {
        if (const std::optional<double> plainAdvance = simple.advance(piece))
            return *plainAdvance;
        return metrics.horizontalAdvance(piece);
    };
    measure_.space = advance(QStringLiteral(" "));
    const QStringList paragraphs = measure_.text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        bool first = true;
        double line = 0;
        // Runs of spaces collapse to one, since the empty parts are dropped.
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double width = advance(word);
            measure_.words.append(Word{.text = word, .width = width, .startsParagraph = first});
            line += (first ? 0 : measure_.space) + width;
            measure_.widest = std::max(measure_.widest, width);
            first = false;
        }
        // An empty paragraph leaves an empty word, so that its blank line survives the breaking.
        if (first)
            measure_.words.append(Word{.startsParagraph = true});
        measure_.natural = std::max(measure_.natural, line);
    }
    return measure_;
}

QStringList WrapLabel::lines(int width) const
{
    // Comes before the width check, because a changed text or font resets breaksWidth_ there.
    const Measure &m = measure();
    if (width == breaksWidth_)
        return breaks_;
    QStringList made;
    QString line;
    double used = 0;
    for (const Word &word : m.words) {
        // With width 100 and spaces of 4, words of 60 and 36 fill one line exactly and the next
        // word starts another. A word wider than the width is not split; it gets a line to itself.
        if (word.startsParagraph || used + m.space + word.width > width) {
            if (&word != &m.words.first())
                made.append(line);
            line = word.text;
            used = word.width;
        } else {
            line += QLatin1Char(' ') + word.text;
            used += m.space + word.width;
        }
    }
    if (!m.words.isEmpty())
        made.append(line);
    breaksWidth_ = width;
    breaks_ = made;
    return made;
}

void WrapLabel::setMaximumLines(int count)
{
    // Zero or less means no limit.
    maximumLines_ = std::max(0, count);
    updateGeometry();
    update();
}

QStringList WrapLabel::shownLines(int width) const
{
    QStringList shown = lines(width);
    if (maximumLines_ <= 0)
        return shown;
    const QFontMetricsF metrics(font());
    const bool more = shown.size() > maximumLines_;
    if (more) {
        // With a limit of 2, lines a, b, c and d become a and the elided rest, b c d.
        const QString last = shown.mid(maximumLines_ - 1).join(QLatin1Char(' '));
        shown = shown.mid(0, maximumLines_ - 1);
        // The rest joined runs past the width, so it ends in an ellipsis where it is cut.
        shown << metrics.elidedText(last, Qt::ElideRight, width);
    }
    // Catches a single word wider than the line, which lines() leaves whole.
    for (QString &line : shown)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return shown;
}

int WrapLabel::horizontalMargins() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right();
}

int WrapLabel::textHeight(int lineCount) const
{
    const QMargins margins = contentsMargins();
    const QFontMetricsF metrics(font());
    // The last line adds no leading: three lines take one height and two line spacings.
    const double height = metrics.height() + (lineCount - 1) * metrics.lineSpacing();
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

int WrapLabel::heightForWidth(int width) const
{
    if (!plain())
        return QLabel::heightForWidth(width);
    if (text().isEmpty())
        return textHeight(1);
    return textHeight(int(shownLines(std::max(1, width - horizontalMargins())).size()));
}

QSize WrapLabel::sizeHint() const
{
    if (!plain())
        return QLabel::sizeHint();
    const QFontMetricsF metrics(font());
    const int cap = int(std::ceil(metrics.averageCharWidth() * preferredColumns));
    // Rounded up so that the longest paragraph still fits on its line; past the cap it wraps.
    const int width = std::min(int(std::ceil(measure().natural)), cap) + horizontalMargins();
    return {width, heightForWidth(width)};
}

QSize WrapLabel::minimumSizeHint() const
{
    if (!plain())
        return QLabel::minimumSizeHint();
    const int width = int(std::ceil(measure().widest)) + horizontalMargins();
    return {width, textHeight(1)};
}

void WrapLabel::paintEvent(QPaintEvent *event)
{
    if (!plain() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
        : isActiveWindow()                          ? QPalette::Active
                                                    : QPalette::Inactive;
    painter.setPen(palette().color(group, foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // drawText takes the baseline, hence the ascent.
    double y = area.top() + metrics.ascent();
    for (const QString &line : shownLines(area.width())) {
        if (y - metrics.ascent() > event->rect().bottom())
            break;
        double x = area.left();
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // In an area of 200, a line of 150 moves 50 when right-aligned and 25 when centred.
            const double spare = area.width() - metrics.horizontalAdvance(line);
            x += align & Qt::AlignRight ? spare : spare / 2;
        }
        painter.drawText(QPointF(x, y), line);
        y += metrics.lineSpacing();
    }
}
