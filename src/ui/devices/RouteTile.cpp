/*
 * Paints a menu button by hand. The geometry comes from drawn, which turns the current face and a
 * size into rectangles, fonts and broken lines; paintEvent paints from it and heightForWidth
 * measures with it, so the wrapping that is measured is the wrapping that is painted. setFace
 * replaces the content and asks for a repaint, with a new layout when the main text of a
 * name-first tile changes. The menu's entries come from the function given to the constructor,
 * which runs whenever the menu is about to show.
 */
#include "ui/devices/RouteTile.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

RouteTile::RouteTile(std::function<void(QMenu &menu)> fill, SystemColor tint, QWidget *parent,
                     Arrangement arrangement)
    : QToolButton(parent)
    , fill_(std::move(fill))
    , tint_(tint)
    , arrangement_(arrangement)
    , menu_(new QMenu(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setPopupMode(QToolButton::InstantPopup);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A name-first tile may need one or two text lines depending on its width, so its layout has
    // to ask for the height; a number-first tile has one main line at any width.
    policy.setHeightForWidth(arrangement == Arrangement::nameFirst);
    setSizePolicy(policy);
    setMenu(menu_);
    // The menu is emptied first, or entries would pile up with each opening. fill_ must hold a
    // function, since calling an empty std::function throws.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->clear();
        fill_(*menu_);
    });
}

void RouteTile::setFace(const Face &face)
{
    // Setting an equal face costs nothing, so a caller can pass the face again on every change.
    if (face == face_)
        return;
    // Worked out before face_ is overwritten, because it needs the old text.
    const bool reflows = arrangement_ == Arrangement::nameFirst && face.text != face_.text;
    face_ = face;
    if (reflows)
        updateGeometry();
    update();
}

namespace {
constexpr int tileInset = 10;

// The main line broken at the width onto at most `most` lines, the last cut with an ellipsis.
QStringList brokenLines(const QString &text, const QFont &font, double width, int most)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the text that is left, not just what the layout would
        // fit on it, so the ellipsis stands for everything cut off.
        if (lines.size() == most - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Empty text still gives one empty line, which keeps the text rectangle one line high.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}
} // namespace

RouteTile::Drawn RouteTile::drawn(const QSize &size) const
{
    const QRectF area =
        QRectF(QPointF(0, 0), QSizeF(size)).adjusted(tileInset, tileInset, -tileInset, -tileInset);
    const QFontMetricsF caption(Font::vtFootnote());
    const QFontMetricsF body(Font::vtBodyEmphasis());
    // Keeps space for the mark and the gap of 6 before it, matching the side and offset paintEvent
    // uses. Lines are cut or broken short of this space.
    const double markRoom = face_.mark.isEmpty() ? 0 : caption.height() + 6;
    Drawn drawn;
    if (arrangement_ == Arrangement::numberFirst) {
        drawn.numberFont = Font::scaled(10.5, QFont::Bold);
        // Numbers up to 18 wide share one column, so the text of stacked tiles starts at the same
        // place, 10 + 18 + 8 = 36. A number 24 wide moves its text to 42.
        const double numberWidth =
            std::max(18.0, QFontMetricsF(drawn.numberFont).horizontalAdvance(face_.number));
        drawn.number = QRectF(area.left(), area.top(), numberWidth, area.height());
        const double left = area.left() + numberWidth + 8;
        drawn.caption = QRectF(left, area.top(), area.right() - left, caption.height());
        drawn.lines = {body.elidedText(face_.text, Qt::ElideRight, drawn.caption.width() - markRoom)};
        drawn.text = QRectF(left, drawn.caption.bottom() + 1, drawn.caption.width(), body.height());
        return drawn;
    }
    drawn.numberFont = Font::scaled(10, QFont::DemiBold);
    const double numberWidth = QFontMetricsF(drawn.numberFont).horizontalAdvance(face_.number);
    drawn.number = QRectF(area.right() - numberWidth, area.top(), numberWidth, caption.height());
    // The number takes its width from the right end of the caption's line, plus a gap of 6. On a
    // very narrow tile the caption shrinks to nothing instead of getting a negative width.
    drawn.caption =
        QRectF(area.left(), area.top(), std::max(0.0, area.width() - numberWidth - 6), caption.height());
    // The lower bound of 1 gives the line breaking a positive width even when insets and mark use
    // up the tile.
    drawn.lines = brokenLines(face_.text, Font::vtBodyEmphasis(), std::max(1.0, area.width() - markRoom), 2);
    drawn.text =
        QRectF(area.left(), drawn.caption.bottom() + 4, area.width(), body.height() * drawn.lines.size());
    return drawn;
}

bool RouteTile::hasHeightForWidth() const
{
    return arrangement_ == Arrangement::nameFirst;
}

// A height of 0 is enough for drawn here, since a name-first tile places its parts from the top
// down and doesn't use the area's height.
int RouteTile::heightForWidth(int width) const
{
    return int(std::ceil(drawn(QSize(width, 0)).text.bottom())) + 2 * tileInset;
}

QSize RouteTile::sizeHint() const
{
    const QFontMetrics caption(Font::vtFootnote());
    const QFontMetrics body(Font::vtBodyEmphasis());
    const int textWidth =
        std::max(caption.horizontalAdvance(face_.caption), body.horizontalAdvance(face_.text));
    // The text counts for at most 220, so a long name doesn't stretch the tile: a text 300 wide
    // asks for 10 + 220 + 10 = 240, and the height is then taken for that width.
    if (arrangement_ == Arrangement::nameFirst) {
        const int width = tileInset + std::min(textWidth, 220) + tileInset;
        return {width, heightForWidth(width)};
    }
    // Repeats the insets, number column and gap of drawn. A text 100 wide gives 10 + 18 + 8 + 100
    // + 10 = 146.
    return {10 + 18 + 8 + std::min(textWidth, 220) + 10, 10 + caption.height() + 1 + body.height() + 10};
}

QSize RouteTile::minimumSizeHint() const
{
    // The tile may shrink to 80 because its text is cut or broken to fit, but it keeps its hinted
    // height.
    return {80, sizeHint().height()};
}

void RouteTile::keyPressEvent(QKeyEvent *event)
{
    // These keys open the menu directly and don't reach the base class; other keys keep their
    // usual handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void RouteTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the outline, one unit wide, on pixel centres, so its straight
    // edges stay sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, DesignEnv::current());

    const Drawn parts = drawn(size());
    const bool nameFirst = arrangement_ == Arrangement::nameFirst;
    painter.setFont(parts.numberFont);
    painter.setPen(SystemColors::current(tint_));
    painter.drawText(parts.number, Qt::AlignRight | Qt::AlignVCenter, face_.number);
    const QFontMetrics caption(Font::vtFootnote());
    QFont captionFont = Font::vtFootnote();
    if (nameFirst)
        captionFont.setWeight(QFont::DemiBold);
    painter.setFont(captionFont);
    painter.setPen(SystemColors::current(SystemColor::secondaryLabel));
    // Measured with the font that is actually drawn, as the heavier name-first caption is wider
    // than the plain one.
    painter.drawText(
        parts.caption, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(captionFont).elidedText(face_.caption, Qt::ElideRight, int(parts.caption.width())));
    const QFontMetrics body(Font::vtBodyEmphasis());
    painter.setFont(Font::vtBodyEmphasis());
    painter.setPen(
        SystemColors::current(face_.textMissing ? SystemColor::tertiaryLabel : SystemColor::label));
    double widest = 0;
    for (qsizetype i = 0; i < parts.lines.size(); ++i) {
        const QRectF line(parts.text.left(), parts.text.top() + i * body.height(), parts.text.width(),
                          body.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, parts.lines[i]);
        widest = std::max(widest, double(body.horizontalAdvance(parts.lines[i])));
    }
    if (!face_.mark.isEmpty()) {
        const double side = caption.height();
        const double left = parts.text.left() + widest + 6;
        SymbolIcon::paint(painter, QRectF(left, parts.text.center().y() - side / 2, side, side), face_.mark,
                          SystemColors::current(SystemColor::accent));
    }
}

#include "moc_RouteTile.cpp"
