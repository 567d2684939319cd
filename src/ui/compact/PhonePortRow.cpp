/*
 * Measures and paints one row: a number chip at the left, a name with optional detail and refusal
 * lines in the middle, and a state mark in a reserved zone at the right. `heightFor` and `paint`
 * divide the width alike and add up the same parts, so the text fits the height the list was
 * given; a change to one needs the same change in the other. Both draw on one cache of fonts and
 * metrics, renewed when the text scale or the application font changes. `zone` picks the state
 * mark for the painted symbol and the spoken text together.
 */
#include "ui/compact/PhonePortRow.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/NumericText.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
constexpr double padding = 10;
constexpr double chipGap = 10;
constexpr double lineGap = 2;
// A floor for the whole row with its padding: text up to 40 high leaves the row at 60.
constexpr double minimumHeight = 60;
// The side of the warning triangle; measuring and painting both put a gap of 4 after it.
constexpr double refusalIcon = 12;

QString sendingMark()
{
    return QStringLiteral("· sending");
}

QFont medium(QFont font)
{
    font.setWeight(QFont::Medium);
    return font;
}

// The row's fonts and their metrics, made once per text size: a list of thousands of rows asks
// for every row's height when it lays out.
struct Type {
    // Starts at 0, so the first call with a non-zero scale fills the cache.
    double factor = 0;
    QFont app;
    QFont name;
    QFont foot;
    QFont footMedium;
    // QFontMetricsF has no default constructor, hence a throwaway font until the cache is filled.
    QFontMetricsF nameMetrics{QFont()};
    QFontMetricsF footMetrics{QFont()};
    QFontMetricsF footMediumMetrics{QFont()};
    double ascii[128] = {}; // each ASCII character's advance in the name font
};

// Returns a reference to the single cache, which a later call may rewrite in place. Nothing guards
// it, so measuring and painting belong on one thread.
const Type &type()
{
    // Local to the function, because font metrics cannot be made before the application object
    // exists.
    static Type cached;
    const double factor = TypeScale::shared().factor();
    const QFont app = QGuiApplication::font();
    if (cached.factor != factor || cached.app != app) {
        cached.factor = factor;
        cached.app = app;
        cached.name = Font::vtBodyEmphasis();
        cached.foot = Font::vtFootnote();
        cached.footMedium = medium(Font::vtFootnote());
        cached.nameMetrics = QFontMetricsF(cached.name);
        cached.footMetrics = QFontMetricsF(cached.foot);
        cached.footMediumMetrics = QFontMetricsF(cached.footMedium);
        for (int c = 0; c < 128; ++c)
            cached.ascii[c] = cached.nameMetrics.horizontalAdvance(QChar(c));
    }
    return cached;
}

// The name's height: two lines at most, any number at the largest text sizes.
double nameHeight(const QString &name, double width)
{
    const Type &t = type();
    const QFontMetricsF &metrics = t.nameMetrics;
    const double line = metrics.lineSpacing();
    // Most names are short ASCII: the sum of their characters' advances (with room for kerning)
    // tells that they fit on one line without shaping the text.
    double ascii = 0;
    for (const QChar c : name) {
        if (c.unicode() >= 128) {
            // -1 marks a name with a character outside the table; such a name goes straight to
            // real measuring.
            ascii = -1;
            break;
        }
        ascii += t.ascii[c.unicode()];
    }
    // The 5% covers kerning. In a width of 200, a sum of 190 gives 199.5 and passes at once; a sum
    // of 195 gives 204.75, so the name is measured properly and may still fit.
    if ((ascii >= 0 && ascii * 1.05 <= width) || metrics.horizontalAdvance(name) <= width)
        return line;
    // A very narrow row can leave no width or a negative one, so wrapping is given at least 1.
    const double full =
        metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, name).height();
    // With a line of 20, a name wrapped to 60 is held to 40, while an accessibility size keeps all
    // 60. `paint` clips the name to this same height.
    return TypeScale::shared().isAccessibilitySize() ? full : std::min(full, 2 * line);
}

double refusalHeight(const QString &refusal, double width)
{
    const QFontMetricsF &metrics = type().footMediumMetrics;
    const double textWidth = std::max(1.0, width - refusalIcon - 4);
    // The leading 1 is the extra pixel `paint` adds above the refusal text. Unlike the name, the
    // refusal has no limit on its lines.
    return 1 + metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, refusal).height();
}

// What the fixed parts leave for text: a rect 320 wide with a chip of 36 and a trailing zone of 28
// gives 320 - 20 - 36 - 10 - 28 = 226. `heightFor` does the same sum from a bare width.
double textWidthOf(const QRectF &rect)
{
    const auto m = PhonePortRow::Metrics::current();
    return rect.width() - 2 * padding - m.chipWidth - chipGap - m.trailingWidth;
}
} // namespace

PhonePortRow::Metrics PhonePortRow::Metrics::current()
{
    const TypeScale &scale = TypeScale::shared();
    // Each size grows with the text up to a ceiling, so that at large scales the chip and the mark
    // do not crowd out the name: a scaled 86 becomes 72. The values are positional, so their order
    // must match the struct.
    return {std::min(scale.scaled(15, TextStyle::footnote), 30.0),
            std::min(scale.scaled(36, TextStyle::footnote), 72.0),
            std::min(scale.scaled(30, TextStyle::footnote), 60.0),
            std::min(scale.scaled(28, TextStyle::caption), 70.0),
            std::min(scale.scaled(6, TextStyle::caption2), 14.0)};
}

// A lock outranks a sending, and both outrank the row's own trailing mark, so a locked row in
// flight shows the lock and no spinner.
PhonePortRow::Zone PhonePortRow::zone() const
{
    if (locked)
        return Zone::lock;
    if (sending)
        return Zone::spinner;
    switch (trailing.kind) {
    case Trailing::Kind::signal:
        return Zone::signal;
    case Trailing::Kind::none:
        return Zone::none;
    case Trailing::Kind::check:
        return Zone::check;
    case Trailing::Kind::staged:
        return Zone::staged;
    }
    return Zone::none;
}

QColor PhonePortRow::fill(const DesignEnv &env) const
{
    // Pending is asked first, so a row both pending and current takes the stronger tint here and
    // the solid border in `borderColor`.
    if (isPending)
        return env.color(tint, 0.18);
    if (isCurrent)
        return env.color(tint, 0.12);
    return env.color(SystemColor::controlBackground, 0.55);
}

QColor PhonePortRow::borderColor(const DesignEnv &env) const
{
    if (isPending)
        return env.color(tint);
    if (focused)
        return env.color(SystemColor::secondaryLabel, 0.55);
    // Zero alpha tells `paint` to leave the border out.
    return Qt::transparent;
}

// An unreported detail gives fixed words, while one reported without a value gives an empty
// string. Callers take empty as no line at all and reserve no height for it.
QString PhonePortRow::detailLine() const
{
    if (!detailIsReported)
        return QStringLiteral("not reported");
    return detail.value_or(QString());
}

QString PhonePortRow::trailingLabel() const
{
    switch (zone()) {
    case Zone::lock:
        return QStringLiteral("Locked");
    case Zone::spinner:
        return QStringLiteral("Sending");
    case Zone::signal:
        // An absent signal is spoken, unlike `Zone::none`, which has no label.
        return trailing.present ? QStringLiteral("Signal present") : QStringLiteral("No signal");
    case Zone::none:
        return {};
    case Zone::check:
        return QStringLiteral("Current");
    case Zone::staged:
        return QStringLiteral("Staged");
    }
    return {};
}

// Port 12 named "Cam", locked and sending, with detail "Deck 1" and no refusal, reads "12, Cam,
// Deck 1, · sending, Locked". Empty parts are left out, so no stray commas appear.
QString PhonePortRow::accessibleText() const
{
    QStringList parts{QString::number(number), name};
    if (const QString line = detailLine(); !line.isEmpty()) {
        parts << line;
        if (detailIsReported && sending)
            parts << sendingMark();
    }
    if (refusal)
        parts << *refusal;
    if (const QString label = trailingLabel(); !label.isEmpty())
        parts << label;
    return parts.join(QStringLiteral(", "));
}

// Compares looks and leaves out the row's action, so two rows that do different things can be
// alike. A new field that alters the painting belongs here too.
bool PhonePortRow::looksLike(const PhonePortRow &o) const
{
    return number == o.number && name == o.name && detail == o.detail &&
        detailIsReported == o.detailIsReported && isCurrent == o.isCurrent && isPending == o.isPending &&
        locked == o.locked && sending == o.sending && focused == o.focused && refusal == o.refusal &&
        tint == o.tint && trailing == o.trailing;
}

double PhonePortRow::heightFor(double width, RowHeights<qint64> &names) const
{
    const double textWidth =
        width - 2 * padding - Metrics::current().chipWidth - chipGap - Metrics::current().trailingWidth;
    double text = names.of(number, name, textWidth, nameHeight);
    if (!detailLine().isEmpty())
        text += lineGap + type().footMetrics.lineSpacing();
    if (refusal)
        text += lineGap + refusalHeight(*refusal, textWidth);
    // A name of 20 and a detail of 16 make 20 + 2 + 16 = 38, or 58 with padding, so the floor of
    // 60 holds. A refusal of 17 adds 19 more and the row becomes 77. Rounding up keeps a fraction
    // of a pixel from being cut off.
    return std::max(minimumHeight, std::ceil(text + 2 * padding));
}

namespace {
void paintChip(QPainter &painter, const PhonePortRow &row, const QRectF &box, const DesignEnv &env)
{
    QPainterPath shape;
    shape.addRoundedRect(box, 7, 7);
    if (row.isCurrent) {
        const QColor tint = env.color(row.tint);
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, tint.lighter(112));
        gradient.setColorAt(1, tint);
        painter.fillPath(shape, gradient);
    } else {
        painter.fillPath(shape, env.color(SystemColor::quaternaryLabel, 0.35));
    }
    const QColor digits = row.isCurrent ? QColor(Qt::white) : env.color(SystemColor::secondaryLabel);
    // Aligned right inside uneven insets, so numbers of different lengths end at the same edge
    // down the list.
    NumericText::paint(painter, box.adjusted(2, 0, -7, 0), QString::number(row.number),
                       PhonePortRow::Metrics::current().chipDigit, QFont::Bold, digits, Qt::AlignRight);
}

void paintSpinner(QPainter &painter, const QPointF &centre, const DesignEnv &env, int step)
{
    const QRectF ring(centre.x() - 6, centre.y() - 6, 12, 12);
    painter.setPen(QPen(env.color(SystemColor::quaternaryLabel), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(env.color(SystemColor::secondaryLabel), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Step 0 starts at
    // the top and each step goes 30 degrees clockwise, so step 3 starts at three o'clock and step
    // 12 is back at the top. The negative span draws the 120 degrees clockwise.
    painter.drawArc(ring, (90 - 30 * (step % 12)) * 16, -120 * 16);
}

void paintTrailing(QPainter &painter, const PhonePortRow &row, const QRectF &zone, const DesignEnv &env,
                   int spinnerStep)
{
    const QPointF c = zone.center();
    const auto symbol = [&](const QString &name, double size, const QColor &color) {
        SymbolIcon::paint(painter, QRectF(c.x() - size / 2, c.y() - size / 2, size, size), name, color);
    };
    const double caption = Font::vtFootnote().pixelSize();
    switch (row.zone()) {
    case PhonePortRow::Zone::lock:
        symbol(QStringLiteral("lock.fill"), caption, env.color(SystemColor::orange));
        break;
    case PhonePortRow::Zone::spinner:
        paintSpinner(painter, c, env, spinnerStep);
        break;
    case PhonePortRow::Zone::signal: {
        const double d = PhonePortRow::Metrics::current().signalDot;
        SignalLamp::paint(painter, QRectF(c.x() - d / 2, c.y() - d / 2, d, d), row.trailing.present, env);
        break;
    }
    case PhonePortRow::Zone::none:
        break;
    case PhonePortRow::Zone::check:
        symbol(QStringLiteral("checkmark"), caption, env.color(row.tint));
        break;
    case PhonePortRow::Zone::staged:
        symbol(QStringLiteral("checkmark.circle"), Font::vtSupport().pixelSize() + 2, env.color(row.tint));
        break;
    }
}
} // namespace

void PhonePortRow::paint(QPainter &painter, const QRectF &rect, const DesignEnv &env, double opacity,
                         int spinnerStep) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's own opacity, so a fade set by the caller still counts.
    painter.setOpacity(painter.opacity() * opacity);
    QPainterPath shape;
    shape.addRoundedRect(rect, 10, 10);
    painter.fillPath(shape, fill(env));
    if (const QColor border = borderColor(env); border.alpha() > 0) {
        const double w = borderWidth();
        painter.setPen(QPen(border, w));
        // A stroke straddles its path. Moving it in by half its width and shrinking the radius as
        // much keeps its outer edge on the fill: a width of 2 gives an inset of 1 and a radius of
        // 9.
        painter.drawRoundedRect(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), 10 - w / 2, 10 - w / 2);
    }
    const Metrics m = Metrics::current();
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
    paintChip(painter, *this,
              QRectF(inner.left(), inner.center().y() - m.chipHeight / 2, m.chipWidth, m.chipHeight), env);
    paintTrailing(painter, *this,
                  QRectF(inner.right() - m.trailingWidth, inner.top(), m.trailingWidth, inner.height()), env,
                  spinnerStep);

    const double width = textWidthOf(rect);
    const double left = inner.left() + m.chipWidth + chipGap;
    // The parts are summed before anything is drawn, because the text block is centred as a whole.
    // In a row of 60, a block of 38 starts 1 below the padding.
    double height = nameHeight(name, width);
    const QString line = detailLine();
    const QFontMetricsF &foot = type().footMetrics;
    if (!line.isEmpty())
        height += lineGap + foot.lineSpacing();
    if (refusal)
        height += lineGap + refusalHeight(*refusal, width);
    double y = inner.center().y() - height / 2;

    const double nameH = nameHeight(name, width);
    painter.setFont(type().name);
    painter.setPen(env.color(SystemColor::label));
    // The inner save undoes just the clip; the font and pen set above it stay.
    painter.save();
    painter.setClipRect(QRectF(left, y, width, nameH));
    // The rect is far taller than needed so that the whole name wraps, and the clip then hides the
    // lines past `nameH`.
    painter.drawText(QRectF(left, y, width, 1e5), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    painter.restore();
    y += nameH;

    if (!line.isEmpty()) {
        y += lineGap;
        painter.setFont(type().foot);
        const bool dim = !detailIsReported || sending;
        painter.setPen(env.color(dim ? SystemColor::tertiaryLabel : SystemColor::secondaryLabel));
        double room = width;
        QString mark;
        if (detailIsReported && sending) {
            // The sending mark gives way first when the line is short of room.
            mark = sendingMark();
            const double markWidth = type().footMediumMetrics.horizontalAdvance(mark);
            // The mark stays if the detail keeps more than three ellipses' width. With a mark of
            // 50 and an ellipsis of 8 it needs over 79: a width of 100 leaves the detail 45, while
            // a width of 75 drops the mark and gives the detail everything.
            if (markWidth + 5 + foot.horizontalAdvance(QStringLiteral("…")) * 3 < width)
                room = width - markWidth - 5;
            else
                mark.clear();
        }
        // A reported detail loses its head, keeping its end readable; the fixed "not reported"
        // loses its tail.
        const Qt::TextElideMode elide = detailIsReported ? Qt::ElideLeft : Qt::ElideRight;
        const QString shown = foot.elidedText(line, elide, room);
        painter.drawText(QRectF(left, y, room, foot.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (!mark.isEmpty()) {
            painter.setFont(type().footMedium);
            painter.setPen(env.color(SystemColor::orange));
            // Placed after the text as elided, so it sits close to a short detail. `shown` is held
            // to `room`, which keeps the mark's end inside the text column.
            painter.drawText(QRectF(left + foot.horizontalAdvance(shown) + 5, y, width, foot.lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter, mark);
        }
        y += foot.lineSpacing();
    }
    if (refusal) {
        // The same gap and extra pixel that `heightFor` counts through `refusalHeight`.
        y += lineGap + 1;
        const QColor warning = env.color(SystemColor::orange);
        SymbolIcon::paint(painter, QRectF(left, y + 1, refusalIcon, refusalIcon),
                          QStringLiteral("exclamationmark.triangle.fill"), warning);
        painter.setFont(type().footMedium);
        painter.setPen(warning);
        painter.drawText(QRectF(left + refusalIcon + 4, y, width - refusalIcon - 4, 1e5),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, *refusal);
    }
    painter.restore();
}
