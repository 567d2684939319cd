/*
 * Draws a mapping row as a picture of its controls, from a look fetched through the model's
 * `lookRole`. Sizing and painting each fetch that look anew, and `rowHeight` and `layout` must
 * agree on its line count, or the parts of a stacked row would spill into the next one. `layout`
 * alone decides where things sit; `paint` then draws fields, notes, revert arrow and focus ring
 * into those rectangles, skipping the notes whose rectangle is empty. Frames of the fields are
 * shared between rows through the global pixmap cache.
 */
#include "ui/controller/MappingRowDelegate.h"

#include "ui/controller/MappingRowListModel.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr int numberWidth = 26;
constexpr int arrowWidth = 18;
constexpr int stepperWidth = 20;

QFont bodyFont(bool strong)
{
    QFont font = Font::vtBody();
    font.setWeight(strong ? QFont::DemiBold : QFont::Normal);
    return font;
}

// The rounded box of a field. Every field of a column has the same size, and stroking a rounded
// rectangle with antialiasing costs more than the rest of the row: it is drawn once and reused.
QPixmap fieldFrame(const QSize &size, const QColor &fill, qreal ratio)
{
    const QColor border = SystemColors::current(SystemColor::separator);
    // Everything that alters the picture is part of the key, so a change of palette or a move to a
    // screen with another pixel ratio finds or draws a different frame instead of reusing a stale
    // one.
    const QString key = QStringLiteral("vt-mapping-field-%1x%2-%3-%4-%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(ratio);
    QPixmap frame;
    if (QPixmapCache::find(key, &frame))
        return frame;
    frame = QPixmap(size * ratio);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A pen one unit wide straddles its path, so the half-unit inset keeps the whole border inside
    // the pixmap and on whole pixels at ratio 1.
    painter.drawRoundedRect(QRectF(QPointF(), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Ended before the pixmap is cached and returned, because copying a pixmap that is still being
    // painted on forces a deep copy.
    painter.end();
    QPixmapCache::insert(key, frame);
    return frame;
}

void paintField(QPainter &painter, const QStyleOptionViewItem &option, const QRect &rect, const QString &text,
                bool menu, bool strong)
{
    if (rect.isEmpty())
        return;
    // A menu's box fills the rectangle; a number's box gives up the last 20 pixels to the step
    // arrows, which are drawn outside the border.
    const QRect box = menu ? rect : rect.adjusted(0, 0, -stepperWidth, 0);
    painter.drawPixmap(box.topLeft(),
                       fieldFrame(box.size(), option.palette.color(menu ? QPalette::Button : QPalette::Base),
                                  painter.device()->devicePixelRatioF()));
    painter.setFont(bodyFont(strong));
    painter.setPen(option.palette.color(QPalette::Text));
    // The wider right margin of a menu keeps long text clear of the chevron, which starts 18
    // pixels before the box's right edge.
    const QRect inner = box.adjusted(6, 0, menu ? -22 : -6, 0);
    const QString shown = QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, (menu ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, shown);
    const QColor tint = SystemColors::current(SystemColor::secondaryLabel);
    if (menu) {
        SymbolIcon::paint(painter, QRectF(box.right() - 18, box.center().y() - 6, 12, 12),
                          QStringLiteral("chevron.down"), tint);
        return;
    }
    const int x = box.right() + 6;
    const int middle = box.center().y();
    SymbolIcon::paint(painter, QRectF(x, middle - 11, 12, 10), QStringLiteral("chevron.up"), tint);
    SymbolIcon::paint(painter, QRectF(x, middle + 1, 12, 10), QStringLiteral("chevron.down"), tint);
}

} // namespace

MappingRowDelegate::MappingRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

int MappingRowDelegate::lineHeight()
{
    // Text height plus 10, but never under 24, the side of the revert square, which therefore
    // always fits in a line. A 17 pixel font gives 27, a 12 pixel font 24.
    return std::max(24, QFontMetrics(Font::vtBody()).height() + 10);
}

int MappingRowDelegate::rowHeight(const MappingRowLook &look)
{
    // Each line brings its own gap, the last one included; `paint` takes that last gap off again
    // as the space between rows. With 27 pixel lines a stacked row is 62 high and draws in 58.
    return look.lines() * (lineHeight() + gap);
}

// Measured in the heavier weight of adjusted rows, so the column keeps its width when a row turns
// bold.
int MappingRowDelegate::numberColumnWidth()
{
    // Wide enough for three digits at the current text size, so the numbers line up.
    return std::max(numberWidth, QFontMetrics(bodyFont(true)).horizontalAdvance(QStringLiteral("000")) + 2);
}

int MappingRowDelegate::numberFieldWidth()
{
    // Adds up like a `NumberEntry`: the field, 4 of spacing and 16 of step buttons. A field of 56
    // gives 76, of which `paintField` draws 56 as the box and leaves 20 for the arrows.
    return int(TypeScale::shared().scaled(56)) + 4 + stepperWidth - 4;
}

int MappingRowDelegate::menuWidth(bool buttonRow)
{
    return buttonRow ? 200 : 190;
}

MappingRowDelegate::Geometry MappingRowDelegate::layout(const QRect &rect, const MappingRowLook &look)
{
    Geometry at;
    const int line = lineHeight();
    const QRect first(rect.left(), rect.top(), rect.width(), line);
    // Unstacked, both names mean the same line, so the code below can place the arrow and value on
    // `second` in either case.
    const QRect second = look.stacked ? first.translated(0, line + gap) : first;
    // `QRect::right()` is the last pixel inside, one less than left plus width; hence the `+ 1`
    // here and wherever the next part starts after a `right()`.
    at.revert = QRect(second.right() - revertSide + 1, second.top() + (line - revertSide) / 2, revertSide,
                      revertSide);
    if (look.buttonRow) {
        at.number = QRect(first.left(), first.top(), numberColumnWidth(), line);
        int x = look.stacked ? second.left() : at.number.right() + 1 + spacing;
        at.arrow = QRect(x, second.top(), arrowWidth, line);
        x = at.arrow.right() + 1 + spacing;
        at.to = QRect(x, second.top(), look.toIsMenu ? menuWidth(true) : numberFieldWidth(), line);
        // Unstacked, the note gets what remains between value and revert square: in a row 500 wide
        // with a 30 pixel number column and a menu, the menu ends at 263, the note starts at 272
        // and is 196 wide, and the square starts at 476. Stacked, it has the first line to itself
        // after the number.
        const int noteLeft = look.stacked ? at.number.right() + 1 + spacing : at.to.right() + 1 + spacing;
        const int noteRight = look.stacked ? first.right() : at.revert.left() - spacing;
        at.note = QRect(noteLeft, first.top(), std::max(0, noteRight - noteLeft), line);
        if (look.repeatsStray())
            at.strayAgain = QRect(first.left(), second.bottom() + 1 + gap, first.width(), line);
        return at;
    }
    // Explicit rows leave `number`, `note` and `strayAgain` null, so `paint` draws neither a stray
    // mark nor a name for them.
    const int fromWidth = look.fromIsMenu
        ? menuWidth(false)
        : std::max(numberFieldWidth(), int(TypeScale::shared().scaled(108)));
    at.from = QRect(first.left(), first.top(), fromWidth, line);
    int x = look.stacked ? second.left() : at.from.right() + 1 + spacing;
    at.arrow = QRect(x, second.top(), arrowWidth, line);
    x = at.arrow.right() + 1 + spacing;
    at.to = QRect(x, second.top(), numberFieldWidth(), line);
    return at;
}

QSize MappingRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto look = index.data(MappingRowListModel::lookRole).value<MappingRowLook>();
    return {option.rect.width(), rowHeight(look)};
}

void MappingRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto look = index.data(MappingRowListModel::lookRole).value<MappingRowLook>();
    const QRect rect = option.rect.adjusted(0, 0, 0, -gap);
    const Geometry at = layout(rect, look);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (look.buttonRow) {
        painter->setFont(bodyFont(look.adjusted));
        painter->setPen(
            SystemColors::current(look.adjusted ? SystemColor::label : SystemColor::secondaryLabel));
        painter->drawText(at.number, Qt::AlignRight | Qt::AlignVCenter, look.from);
    } else {
        paintField(*painter, option, at.from, look.from, look.fromIsMenu, look.adjusted);
    }
    SymbolIcon::paint(*painter, QRectF(at.arrow).adjusted(3, 0, -3, 0), QStringLiteral("arrow.right"),
                      SystemColors::current(SystemColor::tertiaryLabel));
    paintField(*painter, option, at.to, look.to, look.toIsMenu, look.adjusted);
    // A working copy: the stray mark uses up its left part and the name gets the rest.
    QRect note = at.note;
    painter->setFont(Font::vtFootnote());
    const QFontMetrics small(painter->font());
    const auto paintStray = [&](QRect place) {
        const QColor warning = SystemColors::current(VTColor::warning);
        SymbolIcon::paint(*painter, QRectF(place.left(), place.center().y() - 5.5, 11, 11),
                          QStringLiteral("exclamationmark.triangle"), warning);
        place.setLeft(place.left() + 15);
        painter->setPen(warning);
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(*look.stray, Qt::ElideRight, place.width()));
    };
    if (look.stray && !note.isEmpty()) {
        paintStray(note);
        // Counts the full text width, even if the mark was elided. In a note 196 wide, a 90 pixel
        // text takes 15 + 90 + 8 and leaves 83 for the name; a 180 pixel text leaves less than
        // nothing, and the name is dropped.
        note.setLeft(note.left() + 15 + small.horizontalAdvance(*look.stray) + spacing);
    }
    // Filled by `layout` only when `repeatsStray()` holds, which includes that `stray` has a
    // value, so the dereference in `paintStray` is sound.
    if (!at.strayAgain.isEmpty())
        paintStray(at.strayAgain);
    if (look.name && note.width() > 0) {
        QFont nameFont = painter->font();
        nameFont.setItalic(look.nameUnreported);
        painter->setFont(nameFont);
        painter->setPen(SystemColors::current(look.nameUnreported ? SystemColor::tertiaryLabel
                                                                  : SystemColor::secondaryLabel));
        painter->drawText(note, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(*look.name, Qt::ElideRight, note.width()));
    }
    // Only the glyph depends on the adjustment. `layout` reserves its square regardless, so a name
    // does not shift when a row becomes adjusted.
    if (look.adjusted)
        SymbolIcon::paint(*painter, QRectF(at.revert).adjusted(5, 5, -5, -5),
                          QStringLiteral("arrow.uturn.backward"), SystemColors::current(SystemColor::accent));
    // Last, over the row's fields, which reach to its edges.
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, QRectF(rect), 5, DesignEnv::current());
    painter->restore();
}

#include "moc_MappingRowDelegate.cpp"
