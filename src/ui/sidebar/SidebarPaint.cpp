/*
 * Draws the sidebar's rows with QPainter from views the model has already prepared, and gives the
 * row heights and the rectangles of a row's parts. Heights and drawing are worked out separately
 * from the same font metrics and paddings, so a change to a gap or font in one must be made in the
 * other or text leaves its row. Lines are placed by their vertical centre, and the width each
 * drawn piece returns sets where the next begins. Nothing is kept between calls: hover, selection,
 * caret turn and pulse phase arrive with each one. Accessibility text sizes switch several rows to
 * a stacked layout.
 */
#include "ui/sidebar/SidebarPaint.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/sidebar/SidebarInk.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace SidebarPaint {

namespace {

// A status colour as words on the list: its ink, taken far enough from the list's ground to read.
QColor statusText(SystemColor hue, const DesignEnv &env)
{
    return Contrast::readableOn(VTColor::ink(hue, env.scheme), env.color(SystemColor::controlBackground));
}

// The radius of every rounded fill here, from an icon tile to a whole row's highlight.
constexpr double corner = 7;
// Both the side of the icon square and the least height of the text block beside it, so a device
// or group row never gets shorter than its tile.
constexpr double tile = 28;
// Measured from rowInset, not from the row's edge; members and heads share it through
// nestedContent.
constexpr double nestedInset = 42;

QFont caption()
{
    return Font::vtFootnote();
}

QFont caption2(QFont::Weight weight = QFont::Normal)
{
    QFont font = Font::system(TypeScale::shared().pixelSize(TextStyle::caption2), weight);
    return font;
}

// Works on its own copy of the font: size and weight stay as the caller chose, and only the family
// changes.
QFont mono(QFont font)
{
    font.setFamily(DesignFonts::monospacedFamily());
    return font;
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// The full advance, before any shortening. Callers compare it with the room they have to decide
// what to draw at all.
double width(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The column width for one ordinal unit: 14 at the base type size, growing with it. A row
// multiplies it by its view's ordinalUnits, so 2.0 gives a column of 28 before scaling.
double ordinalUnit()
{
    return TypeScale::shared().scaled(14, TextStyle::caption2);
}

QColor white(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    return color;
}

// The save and restore keep the missing pen and the brush from reaching whatever the caller draws
// next.
void fillRounded(QPainter &p, const QRectF &rect, const QColor &color)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(rect, corner, corner);
    p.restore();
}

// Draws `text` on one line from `x`, elided to `room`; gives the width used.
double text(QPainter &p, const QFont &font, const QColor &color, double x, double centreY,
            const QString &line, double room, Qt::TextElideMode elide = Qt::ElideRight)
{
    // Callers get `room` by subtraction, so it can reach zero or less on a narrow list. Returning
    // 0 lets them add the result to a position without a check.
    if (room <= 0 || line.isEmpty())
        return 0;
    const QFontMetricsF metrics(font);
    const QString shown =
        metrics.horizontalAdvance(line) <= room ? line : metrics.elidedText(line, elide, room);
    // The font and pen stay set on the painter after the return; later calls are unaffected
    // because each sets its own.
    p.setFont(font);
    p.setPen(color);
    const double top = centreY - metrics.height() / 2;
    p.drawText(QRectF(x, top, room, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Measures what was drawn, not what was asked for: after eliding this is the shortened width,
    // which roster and slotRun use to place the next piece.
    return metrics.horizontalAdvance(shown);
}

void symbol(QPainter &p, const QString &name, const QPointF &centre, double size, const QColor &color)
{
    SymbolIcon::paint(p, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), name, color);
}

// `turn` runs from 0 (pointing right, closed) to 1 (pointing down, open).
void caret(QPainter &p, const QRectF &box, double turn, bool hovered, bool onFill, const DesignEnv &env)
{
    // In the 28-high box the row painters pass, the face leaves 4 above and 4 below its 20.
    const QRectF face(box.left(), box.top() + 4, caretWidth, 20);
    if (hovered)
        fillRounded(p, face, onFill ? white(0.18) : env.color(SystemColor::quaternaryLabel, 0.35));
    // The origin moves to the arrow's centre before the rotation, so the chevron turns in place; a
    // turn of 0.5 draws it at 45 degrees. Without the restore, everything drawn later would be
    // moved and turned too.
    p.save();
    const QPointF centre(face.center().x() - 0.75, face.center().y());
    p.translate(centre);
    p.rotate(90 * turn);
    symbol(p, QStringLiteral("chevron.right"), {0, 0}, 11,
           onFill ? white(1) : env.color(SystemColor::secondaryLabel));
    p.restore();
}

// On the highlight the hues are given up for white, and a recording or offline run then differs
// from a routine one by opacity alone, 1 against 0.85.
QColor runInk(CompositeSummary::Tint tint, bool onFill, const DesignEnv &env)
{
    switch (tint) {
    case CompositeSummary::Tint::recording:
        return onFill ? white(1) : VTColor::ink(VTColor::fault, env.scheme);
    case CompositeSummary::Tint::offline:
        return onFill ? white(1) : VTColor::ink(VTColor::warning, env.scheme);
    case CompositeSummary::Tint::routine:
        break;
    }
    return onFill ? white(0.85) : env.color(SystemColor::secondaryLabel);
}

// Measures the runs joined as plain text in one font, so a caller can test the fit before drawing.
// The colours do not matter to the width.
double rosterWidth(const QList<CompositeSummary::Run> &runs)
{
    return width(caption(), SidebarText::rosterPlain(runs));
}

// Draws the runs end to end, each in its own ink, and returns the total width. Each run gets the
// room the earlier ones left, so the one that reaches the edge is elided, and the loop stops once
// the room is used up.
double roster(QPainter &p, const QList<CompositeSummary::Run> &runs, double x, double centreY, double room,
              bool onFill, const DesignEnv &env)
{
    double used = 0;
    for (const CompositeSummary::Run &run : runs) {
        const double w =
            text(p, caption(), runInk(run.tint, onFill, env), x + used, centreY, run.text, room - used);
        used += w;
        if (used >= room)
            break;
    }
    return used;
}

double nameHeight()
{
    return lineHeight(Font::vtBodyEmphasis());
}

QRectF nestedContent(const QRectF &row)
{
    return row.adjusted(rowInset + nestedInset, 0, -rowInset, 0);
}

} // namespace

// The highlight reaches 4 beyond the text on both sides and stops 1 short at top and bottom, so
// the highlights of two neighbouring rows keep a gap of 2.
QRectF memberArea(const QRectF &row)
{
    return nestedContent(row).adjusted(-4, 1, 4, -1);
}

// Must agree with device(), which lays out the same block again. With a name line of 17 and a
// caption of 14 the column is 17 + 2 + 14 = 33, above the tile's 28, and the row is 41. At
// accessibility sizes it also holds the badge line, 8 below the block.
double deviceHeight()
{
    const double column = std::max(tile, nameHeight() + 2 + lineHeight(caption()));
    double height = 4 + column + 4;
    if (TypeScale::shared().isAccessibilitySize())
        height += 8 + std::max(StatusBadge::coreSize() * 1.8, lineHeight(caption()));
    return std::ceil(height);
}

// The outer 2 at each end is the margin outside group()'s highlight and the 4 is the padding
// within it. A block of 33 gives 45.
double groupHeight()
{
    return std::ceil(2 + 4 + std::max(tile, nameHeight() + 2 + lineHeight(caption())) + 4 + 2);
}

// With a footnote line of 15 and a caption2 line of 13, one line takes the minimum of 28 and gives
// 34, while two take 15 + 1 + 13 = 29 and give 35. Accessibility sizes reserve the second line
// whatever `addressLine` says, because member() then stacks its text.
double memberHeight(bool addressLine)
{
    const double one = lineHeight(Font::vtFootnote());
    const double two =
        addressLine || TypeScale::shared().isAccessibilitySize() ? 1 + lineHeight(caption2()) : 0;
    return std::ceil(3 + std::max(28.0, one + two) + 3);
}

// Unlike a member row there is no minimum of 28. Title and address share a line, so the taller one
// counts, until accessibility sizes put the address underneath and both heights add up.
double headHeight()
{
    double content = std::max(lineHeight(Font::vtFootnote()), lineHeight(caption2()));
    if (TypeScale::shared().isAccessibilitySize())
        content = lineHeight(Font::vtFootnote()) + 1 + lineHeight(caption2());
    return std::ceil(3 + content + 3);
}

double headerHeight()
{
    return std::ceil(lineHeight(Font::vtSection()) + 12);
}

double addRowHeight()
{
    return 4 + tile + 4;
}

double noticeHeight()
{
    return std::ceil(lineHeight(Font::vtFootnote()) + 14);
}

// `topPadding` is taken off at the bottom as well, so the rectangle stays centred in the row and
// covers the caret column over the remaining height.
QRectF caretRect(const QRectF &row, double topPadding)
{
    return {row.left() + rowInset, row.top() + topPadding, caretWidth, row.height() - 2 * topPadding};
}

// Also the anchor for the header's count: offlineRect starts from this rectangle even when no menu
// is drawn.
QRectF menuRect(const QRectF &row)
{
    const double trailing = 17 + TypeScale::shared().scaled(3.6, TextStyle::caption2);
    const double side = 16;
    return {row.right() - trailing - side, row.center().y() - side / 2, side, side};
}

// The width is the summary in medium weight, a gap of 3 and a chevron of 9, so a summary of 50
// gives 62. devicesHeader must draw with this same font and these gaps. The right edge does not
// depend on the text: it is 6 before the menu, or where the menu would have ended if there is
// none.
QRectF offlineRect(const QRectF &row, const SidebarModel::Counts &counts, bool hasMenu)
{
    QFont font = caption();
    font.setWeight(QFont::Medium);
    const double w = width(font, counts.summary) + 3 + 9;
    const double right = hasMenu ? menuRect(row).left() - 6 : menuRect(row).right();
    return {right - w, row.top(), w, row.height()};
}

void device(QPainter &p, const QRectF &row, const SidebarModel::DeviceView &view, bool prominent,
            bool hovered, const DesignEnv &env)
{
    if (prominent)
        fillRounded(p, row.adjusted(4, 1, -4, -1), vtChosenFill());
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    const double rowTop = row.top() + 4;
    // The same sum as the column in deviceHeight(). The tile, both text lines and the dot badge
    // are all centred on this block, not on the row, which may be taller by the stacked badge.
    const double lineBlock = std::max(tile, nameHeight() + 2 + lineHeight(caption()));
    const double centreY = rowTop + lineBlock / 2;
    if (view.hasChildren)
        caret(p, QRectF(row.left() + rowInset, rowTop, caretWidth, 28),
              view.caretTurn.value_or(view.expanded ? 1 : 0), hovered, prominent, env);

    // The tile.
    const QRectF tileRect(row.left() + rowInset + caretWidth, centreY - tile / 2, tile, tile);
    // The accent belongs to the record and appears only while the device is connected and the row
    // is not prominent; the tile then gets it at alpha 38 of 255 and the glyph at full strength.
    const QColor accent = SidebarInk::accent(view.record, env.scheme);
    QColor fill = prominent ? white(view.connected ? 0.28 : 0.14)
        : view.connected    ? QColor(accent.red(), accent.green(), accent.blue(), 38)
                            : env.color(SystemColor::quaternaryLabel, 0.35);
    fillRounded(p, tileRect, fill);
    const QColor glyph = prominent ? white(1)
        : view.connected           ? accent
                                   : env.color(SystemColor::secondaryLabel);
    symbol(p, SidebarText::tileSymbol(view.record), tileRect.center(), 15, glyph);

    // The status badge at the trailing edge, or under the text at accessibility sizes.
    const bool simulated = view.record.vendor == RouterVendor::simulator;
    // A copy, because the badge reads prominence from its environment and the caller's is const.
    DesignEnv badgeEnv = env;
    badgeEnv.prominent = prominent;
    const double textLeft = tileRect.right() + 11;
    double textRight = row.right() - rowInset - 4;
    if (stacked) {
        const QSizeF size = StatusBadge::sizeFor(view.status, simulated, StatusBadge::Layout::inline_);
        StatusBadge::paint(p, QRectF(tileRect.left(), rowTop + lineBlock + 8, size.width(), size.height()),
                           view.status, simulated, StatusBadge::Layout::inline_, badgeEnv, view.pulsePhase);
    } else {
        const QSizeF size = StatusBadge::sizeFor(view.status, simulated, StatusBadge::Layout::dot);
        StatusBadge::paint(
            p, QRectF(textRight - size.width(), centreY - size.height() / 2, size.width(), size.height()),
            view.status, simulated, StatusBadge::Layout::dot, badgeEnv, view.pulsePhase);
        // The dot is placed first so that both text lines can stop 8 before it. The stacked badge
        // sits below the text and takes nothing from its width.
        textRight -= size.width() + 8;
    }
    const double room = textRight - textLeft;
    // The two lines are centred as one block, so the name's centre lies above the middle by half
    // of the gap and the second line. With heights of 17 and 14 that is 8 up, and the second
    // line's centre falls 9.5 below the middle.
    const double nameY = centreY - (2 + lineHeight(caption())) / 2;
    text(p, Font::vtBodyEmphasis(), prominent ? white(1) : env.color(SystemColor::label), textLeft, nameY,
         view.record.name, room);

    // Line two: the transport symbol, the address (or warning) and the model when it fits.
    const double lineY = nameY + nameHeight() / 2 + 2 + lineHeight(caption()) / 2;
    double x = textLeft;
    const SidebarText::LineThree &three = view.lineThree;
    const QColor hint = prominent ? white(0.7) : env.color(SystemColor::tertiaryLabel);
    if (!three.text.isEmpty()) {
        symbol(p, SidebarText::transportSymbol(view.record.transport()), {x + 5, lineY}, 9, hint);
        x += 10 + 4;
    }
    const QFont addressFont = three.monospaced ? mono(caption()) : caption();
    QColor addressInk = three.ink == SidebarText::LineThree::Ink::warning ? statusText(VTColor::warning, env)
        : three.ink == SidebarText::LineThree::Ink::tertiary ? env.color(SystemColor::tertiaryLabel)
                                                             : env.color(SystemColor::secondaryLabel);
    // Comes after the choice by meaning and overrides it: on the filled row even a warning is
    // written in white.
    if (prominent)
        addressInk = white(0.85);
    // The dot is a separator, so it is left off when no address comes before it.
    const QString clause = view.modelClause
        ? (three.text.isEmpty() ? *view.modelClause : QStringLiteral("· ") + *view.modelClause)
        : QString();
    // The model clause is shown whole or not at all. With 150 left, an address of 90 and a clause
    // of 55 need 90 + 4 + 55 = 149 and both are drawn; a clause of 60 would need 154, so it is
    // dropped and the address gets the full width, elided if it must be.
    const double addressWidth = width(addressFont, three.text);
    const double clauseWidth = width(caption(), clause);
    const double left = textRight - x;
    if (!clause.isEmpty() && addressWidth + (three.text.isEmpty() ? 0 : 4) + clauseWidth <= left) {
        const double used = text(p, addressFont, addressInk, x, lineY, three.text, left);
        text(p, caption(), hint, x + used + (three.text.isEmpty() ? 0 : 4), lineY, clause, clauseWidth + 1);
    } else {
        text(p, addressFont, addressInk, x, lineY, three.text, left);
    }
}

void group(QPainter &p, const QRectF &row, const SidebarModel::GroupView &view, bool hovered,
           const DesignEnv &env)
{
    const bool on = view.selected;
    if (on)
        fillRounded(p, row.adjusted(4, 2, -4, -2), vtChosenFill());
    // The highlight's margin of 2 plus the padding of 4, matching the top of groupHeight().
    const double rowTop = row.top() + 2 + 4;
    const double lineBlock = std::max(tile, nameHeight() + 2 + lineHeight(caption()));
    const double centreY = rowTop + lineBlock / 2;
    if (view.hasChildren)
        caret(p, QRectF(row.left() + rowInset, rowTop, caretWidth, 28),
              view.caretTurn.value_or(view.expanded ? 1 : 0), hovered, on, env);
    const QRectF tileRect(row.left() + rowInset + caretWidth, centreY - tile / 2, tile, tile);
    // A badge without a tint of its own falls back to the system accent.
    const QColor tint =
        view.badge.tint ? SidebarInk::tint(*view.badge.tint, env.scheme) : env.color(SystemColor::accent);
    const bool live = view.badge.isLive;
    fillRounded(p, tileRect,
                on         ? white(live ? 0.28 : 0.14)
                    : live ? QColor(tint.red(), tint.green(), tint.blue(), 38)
                           : env.color(SystemColor::quaternaryLabel, 0.35));
    symbol(p, view.badge.symbol, tileRect.center(), 15,
           on         ? white(1)
               : live ? tint
                      : env.color(SystemColor::secondaryLabel));

    const double textLeft = tileRect.right() + 11;
    const double room = row.right() - rowInset - 4 - textLeft;
    const double nameY = centreY - (2 + lineHeight(caption())) / 2;
    // The clock gives way before the name is shortened.
    const QFont nameFont = Font::vtBodyEmphasis();
    // Taken before any eliding, so the test below asks whether the complete name and the clock fit
    // together. With room for 160, a name of 100 and a clock of 45 need 153 and both show; a name
    // of 110 pushes the clock out.
    const double nameWidth = width(nameFont, view.group.name);
    QFont clockFont = mono(caption());
    const double clockWidth = view.clock ? width(clockFont, *view.clock) : 0;
    const double used = text(p, nameFont, on ? white(1) : env.color(SystemColor::label), textLeft, nameY,
                             view.group.name, room);
    if (view.clock && nameWidth + 8 + clockWidth <= room)
        text(p, clockFont, on ? white(0.85) : env.color(SystemColor::secondaryLabel), textLeft + used + 8,
             nameY, *view.clock, clockWidth + 1);

    // Second line: the roster, then the type line when it fits.
    const double lineY = nameY + nameHeight() / 2 + 2 + lineHeight(caption()) / 2;
    const QColor hint = on ? white(0.7) : env.color(SystemColor::tertiaryLabel);
    symbol(p, QStringLiteral("rectangle.stack"), {textLeft + 5, lineY}, 9, hint);
    // The symbol is drawn even when the roster is empty, so its 10 and the gap of 4 are always
    // taken.
    const double x = textLeft + 14;
    const double left = row.right() - rowInset - 4 - x;
    const QString tail = QStringLiteral("· ") + view.lineTwo;
    const double rosterW = rosterWidth(view.summary.roster);
    // The roster has priority: the tail is added only if everything fits, and otherwise the roster
    // alone is elided into the full width. The tail starts from the width really drawn, since
    // separately drawn runs may not add up exactly to the joined text measured above.
    if (rosterW + 4 + width(caption(), tail) <= left) {
        const double drawn = roster(p, view.summary.roster, x, lineY, left, on, env);
        text(p, caption(), hint, x + drawn + 4, lineY, tail, left - drawn - 4);
    } else {
        roster(p, view.summary.roster, x, lineY, left, on, env);
    }
}

void guide(QPainter &p, const QRectF &row, bool onAccent, bool last, const DesignEnv &env)
{
    // A guide that goes on runs 1 past its row to meet the next row's piece without a break; the
    // last one ends 6 short.
    const double bottom = last ? row.bottom() - 6 : row.bottom() + 1;
    p.fillRect(QRectF(row.left() + rowInset + 27, row.top(), 1, bottom - row.top()),
               onAccent ? white(0.4) : env.color(SystemColor::separator));
}

namespace {

// The label of a member row: a shared host prefix dimmed before the rest, or the whole label.
void slotRun(QPainter &p, const SidebarModel::MemberView &view, const QColor &ink, const QColor &dim,
             double x, double centreY, double room)
{
    const SidebarText::MemberFacts &f = view.facts;
    const QFont slot = f.addressMode ? mono(caption2()) : caption2();
    // The second part gets the room the prefix left and is elided in the middle, so its ending,
    // often what tells members apart, stays visible.
    if (view.split) {
        const double used = text(p, slot, dim, x, centreY, view.split->first, room);
        QFont medium = slot;
        medium.setWeight(QFont::Medium);
        text(p, medium, ink, x + used, centreY, view.split->second, room - used, Qt::ElideMiddle);
        return;
    }
    text(p, slot, ink, x, centreY, f.label, room, f.addressMode ? Qt::ElideMiddle : Qt::ElideRight);
}

} // namespace

void member(QPainter &p, const QRectF &row, const SidebarModel::MemberView &view, bool hovered,
            const DesignEnv &env)
{
    const SidebarText::MemberFacts &f = view.facts;
    const bool lit = view.selected;
    const QRectF content = nestedContent(row);
    if (lit)
        fillRounded(p, memberArea(row), vtChosenFill());
    else if (hovered)
        fillRounded(p, memberArea(row), env.color(SystemColor::quaternaryLabel, 0.35));
    const QColor faultInk = VTColor::ink(VTColor::fault, env.scheme);
    const QColor warningInk = VTColor::ink(VTColor::warning, env.scheme);
    // A failure or an alert outranks a plain warning: with both present the fault ink is used, and
    // the warning ink appears only when neither is set. On the highlight all of them turn white,
    // and opacity carries the difference.
    const bool strong = f.failed || f.alerting;
    const QColor nameTint = lit ? white(1)
        : hovered               ? env.color(SystemColor::label)
                                : env.color(SystemColor::secondaryLabel);
    const QColor stateInk = lit ? white(strong ? 1 : 0.75)
        : strong                ? faultInk
                                : env.color(SystemColor::secondaryLabel);
    const QColor textInk = f.warns && !strong ? (lit ? white(1) : warningInk) : stateInk;
    const QColor markInk = lit ? white(1) : strong ? faultInk : warningInk;
    const QColor dim = lit ? white(0.7) : env.color(SystemColor::tertiaryLabel);

    const bool stacked = TypeScale::shared().isAccessibilitySize();
    // The column is reserved whether or not there is an ordinal, so names in rows with the same
    // ordinalUnits start at the same x.
    const double ordinalWidth = ordinalUnit() * view.ordinalUnits;
    // A row with a second line pins the first to the top padding; a single line is centred. At a
    // height of 34 with a line of 15, 3 + 7.5 + (28 - 15) / 2 = 17, the middle of the row.
    const double oneY = content.top() + 3 + lineHeight(Font::vtFootnote()) / 2 +
        (f.addressMode || stacked ? 0 : (content.height() - 6 - lineHeight(Font::vtFootnote())) / 2);
    if (view.ordinal) {
        QFont font = view.ordinalIsName ? mono(Font::vtFootnote()) : mono(caption2(QFont::DemiBold));
        if (view.ordinalIsName)
            font.setWeight(QFont::Medium);
        const QString digits = QString::number(*view.ordinal);
        // Right-aligned in the column, so 9 and 10 line up on their last digit. The spare 1 in the
        // room given to text() keeps rounding from cutting a string that was measured to fit.
        const double w = width(font, digits);
        text(p, font,
             view.ordinalIsName ? nameTint : (lit ? white(0.75) : env.color(SystemColor::secondaryLabel)),
             content.left() + ordinalWidth - w, oneY, digits, w + 1);
    }
    const double x = content.left() + ordinalWidth + 8;
    const double twoY = oneY + lineHeight(Font::vtFootnote()) / 2 + 1 + lineHeight(caption2()) / 2;
    // A deck's state word beside its address: dim unless something is wrong.
    const QString detail = f.addressMode ? view.stateDetail.value_or(QString()) : QString();
    const QColor detailInk = f.warns || f.alerting ? textInk : dim;
    // Without an address, an online deck's label is its state word, dimmed the same way.
    const bool labelIsDetail = !f.addressMode && !f.warns && !f.alerting && view.stateDetail &&
        !view.stateDetail->isEmpty() && f.label == *view.stateDetail;
    const QColor labelInk = labelIsDetail ? dim : textInk;
    QStringList marks;
    if (f.alerting)
        marks << QStringLiteral("record.circle.fill");
    if (view.mismatchShown)
        marks << QStringLiteral("exclamationmark.triangle.fill");

    if (stacked) {
        // The name has its own line; the marks, the state word and the label lead the next one.
        text(p, Font::vtFootnote(), nameTint, x, oneY, view.member.name, content.right() - x);
        if (f.label.isEmpty())
            return;
        double at = x;
        for (const QString &name : marks) {
            symbol(p, name, {at + 5, twoY}, 9, markInk);
            at += 10 + 3;
        }
        // The state word may take at most half of what is left after the marks, so the label
        // behind it keeps some room.
        if (!detail.isEmpty())
            at += text(p, caption2(), detailInk, at, twoY, detail, (content.right() - at) / 2) + 3;
        slotRun(p, view, labelInk, dim, at, twoY, content.right() - at);
        return;
    }

    // Line one's trailing part: marks, then the detail or the label.
    double right = content.right();
    const QString trailing = f.addressMode ? detail : f.label;
    const QColor trailingInk = f.addressMode ? detailInk : labelInk;
    if (!trailing.isEmpty()) {
        // The trailing text is held to half the line so that the name survives. With 200 between
        // the name's start and the edge, a label of 130 is cut to 100 and the name's side loses
        // 103 with the gap.
        const double w = std::min(width(caption2(), trailing), (right - x) / 2);
        text(p, caption2(), trailingInk, right - w, oneY, trailing, w + 1, Qt::ElideMiddle);
        right -= w + 3;
    }
    // The marks are placed from the right edge inwards, so going through them backwards leaves
    // them reading in the same order as in the stacked layout.
    for (auto name = marks.crbegin(); name != marks.crend(); ++name) {
        symbol(p, *name, {right - 5, oneY}, 9, markInk);
        right -= 10 + 3;
    }
    // Drawn last on this line because its room is whatever the trailing text and the marks have
    // left, less a gap of 8.
    text(p, Font::vtFootnote(), nameTint, x, oneY, view.member.name, right - 8 - x);
    if (f.addressMode)
        slotRun(p, view, textInk, dim, x, twoY, content.right() - x);
}

void head(QPainter &p, const QRectF &row, const SidebarModel::HeadView &view, const DesignEnv &env)
{
    const QRectF content = nestedContent(row);
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    const double ordinalWidth = ordinalUnit() * view.ordinalUnits;
    // Stacked, the title is pinned to the top to leave the second line for the address; otherwise
    // the two share the row's middle.
    const double oneY =
        stacked ? content.top() + 3 + lineHeight(Font::vtFootnote()) / 2 : content.center().y();
    const QFont number = mono(caption2(QFont::DemiBold));
    const QString digits = QString::number(view.head.number);
    const double w = width(number, digits);
    const QColor soft = view.onAccent ? white(0.75) : env.color(SystemColor::tertiaryLabel);
    text(p, number, soft, content.left() + ordinalWidth - w, oneY, digits, w + 1);
    const double x = content.left() + ordinalWidth + 8;
    const QColor titleInk = view.onAccent ? white(1) : env.color(SystemColor::secondaryLabel);
    const QFont address = mono(caption2());
    const double addressWidth = width(address, view.address);
    if (stacked) {
        text(p, Font::vtFootnote(), titleInk, x, oneY, view.title, content.right() - x);
        text(p, address, soft, x, oneY + lineHeight(Font::vtFootnote()) / 2 + 1 + lineHeight(caption2()) / 2,
             view.address, content.right() - x);
        return;
    }
    // The address is drawn at its full width against the right edge, and the title is the one
    // elided to stay 8 clear of it.
    text(p, address, soft, content.right() - addressWidth, oneY, view.address, addressWidth + 1);
    text(p, Font::vtFootnote(), titleInk, x, oneY, view.title, content.right() - addressWidth - 8 - x);
}

void devicesHeader(QPainter &p, const QRectF &row, const SidebarModel::Counts &counts, bool hasMenu,
                   bool offlineButton, const DesignEnv &env)
{
    const double left = row.left() + rowInset + 14 + 2;
    const double y = row.center().y();
    text(p, Font::vtSection(), env.color(SystemColor::secondaryLabel), left, y, QStringLiteral("Devices"),
         row.width() / 2);
    if (hasMenu)
        symbol(p, QStringLiteral("ellipsis.circle"), menuRect(row).center(), 14,
               env.color(SystemColor::secondaryLabel));
    // Both forms below end at this rectangle's right edge, so the count keeps its place when it
    // changes between them.
    const QRectF status = offlineRect(row, counts, hasMenu);
    // The plain form is used when nothing is offline or no button is wanted. With 3 of 4 online
    // and `offlineButton` set, the summary goes on to get the chevron; with 4 of 4 it stays plain.
    if (counts.total - counts.online < 1 || !offlineButton) {
        const QFont font = mono(caption());
        const double w = width(font, counts.summary);
        text(p, font, env.color(SystemColor::secondaryLabel), status.right() - w, y, counts.summary, w + 1);
        return;
    }
    // Has to be the font offlineRect measured with, or the chevron would miss the right edge of
    // the rectangle.
    QFont font = caption();
    font.setWeight(QFont::Medium);
    // While something is still connecting the count is kept in a quiet ink instead of the warning
    // colour.
    const QColor ink =
        counts.connecting ? env.color(SystemColor::secondaryLabel) : statusText(VTColor::warning, env);
    const double used = text(p, font, ink, status.left(), y, counts.summary, status.width());
    // For a summary of 50 the chevron's centre is at 57.5 and it spans 53 to 62, ending exactly at
    // the rectangle's edge.
    symbol(p, QStringLiteral("chevron.right"), {status.left() + used + 3 + 4.5, y}, 9, ink);
}

void groupsHeader(QPainter &p, const QRectF &row, const DesignEnv &env)
{
    text(p, Font::vtSection(), env.color(SystemColor::secondaryLabel), row.left() + rowInset + 14 + 2,
         row.center().y(), QStringLiteral("Groups"), row.width() - 32);
}

void addRow(QPainter &p, const QRectF &row, const DesignEnv &env)
{
    // The accent as words read on the list's ground: the plain accent does not, on a light one.
    const QColor tint =
        Contrast::readableOn(env.color(SystemColor::accent), env.color(SystemColor::controlBackground));
    // The symbol is centred in a space as wide as a device's tile and the words follow after the
    // same gap of 11.
    const double left = row.left() + rowInset + 14;
    symbol(p, QStringLiteral("plus.circle.fill"), {left + tile / 2, row.center().y()}, 15, tint);
    text(p, Font::vtBodyEmphasis(), tint, left + tile + 11, row.center().y(), QStringLiteral("Add Device"),
         row.right() - left - tile - 11);
}

void notice(QPainter &p, const QRectF &row, qsizetype count, const DesignEnv &env)
{
    const double left = row.left() + rowInset + 14;
    const double y = row.center().y();
    symbol(p, QStringLiteral("questionmark.circle.fill"), {left + 7, y}, 13, env.color(VTColor::warning));
    // The text starts 22 after `left` and its room is reduced by 48, so it ends 26 before the
    // row's right edge and leaves that end to the chevron.
    text(p, Font::vtFootnote(), env.color(SystemColor::label), left + 14 + 8, y,
         SidebarText::unconfirmedNotice(count), row.right() - left - 48);
    symbol(p, QStringLiteral("chevron.right"), {row.right() - rowInset - 8, y}, 9,
           env.color(SystemColor::tertiaryLabel));
}

} // namespace SidebarPaint
