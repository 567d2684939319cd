/*
 * Measures and paints desk button rows from the data the model supplies by role. sizeHint() and
 * paint() must agree on every height, so both take their fonts, text width and line breaks from
 * the same helpers. A change to the spacing in one needs the same change in the other, or texts
 * will overflow the box or leave a hole. The row rectangle is split into the button box and a
 * pencil square, with a gap below the box.
 */
#include "ui/controller/DeskButtonDelegate.h"

#include "ui/controller/DeskButtonListModel.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

using State = DeskButtonListModel::State;

// On air and preview decide the fill even when the button is also selected; paint() then adds a
// white ring to tell the two apart.
QColor fillOf(State state)
{
    switch (state) {
    case State::onAir:
    case State::onAirSelected:
        return SystemColors::current(VTColor::fault);
    case State::preview:
    case State::previewSelected:
        return SystemColors::current(VTColor::online);
    case State::selected:
        return vtChosenFill();
    case State::plain:
        break;
    }
    return VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35);
}

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

// A route or tally text broken at word boundaries into at most two lines, the second cut at its
// end when the text runs longer.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // A row of unknown width gives a negative text width, which is raised to 1 here.
    width = std::max(1, width);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    // Words are taken while they fit. With glyphs of equal width and room for ten, "lit by 3 · Cam
    // 3" breaks into "lit by 3 ·" and "Cam 3".
    const QStringList words = text.split(QLatin1Char(' '));
    QString first;
    qsizetype taken = 0;
    while (taken < words.size()) {
        const QString longer = first.isEmpty() ? words[taken] : first + QLatin1Char(' ') + words[taken];
        // The first word is accepted however wide it is, so the loop moves on; the eliding below
        // then shortens it.
        if (!first.isEmpty() && metrics.horizontalAdvance(longer) > width)
            break;
        first = longer;
        ++taken;
    }
    const QString rest = words.mid(taken).join(QLatin1Char(' '));
    const QString shownFirst = metrics.elidedText(first, Qt::ElideRight, width);
    if (rest.isEmpty())
        return {shownFirst};
    return {shownFirst, metrics.elidedText(rest, Qt::ElideRight, width)};
}

// The width the row's texts get: the row less the pencil, the border and the padding.
int textWidth(int rowWidth)
{
    // Matches the width of the inner rectangle in paint(): a row 300 wide leaves 300 - 36 - 1 - 20
    // = 243.
    return rowWidth - (DeskButtonDelegate::pencilSide + 8) - 1 - 20;
}

} // namespace

// The parent is also where sizeHint() finds the viewport width, so it should be the list itself.
DeskButtonDelegate::DeskButtonDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QRect DeskButtonDelegate::pencilRect(const QRect &rect)
{
    // QRect::right() is the last column inside, hence the + 1: a row over columns 0 to 299 puts
    // the pencil at 272 to 299.
    return QRect(rect.right() - pencilSide + 1, rect.top(), pencilSide, pencilSide);
}

QRect DeskButtonDelegate::buttonRect(const QRect &rect)
{
    // In the same row the box ends at column 263, which leaves 8 columns before the pencil. The
    // gap at the bottom separates it from the next row.
    return rect.adjusted(0, 0, -(pencilSide + 8), -gap);
}

QSize DeskButtonDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto row = index.data(DeskButtonListModel::buttonRole).value<DeskButton>();
    const int first =
        std::max(lineHeight(Font::scaled(18, QFont::DemiBold)), lineHeight(Font::vtBodyEmphasis()));
    // The list asks without a rectangle; its rows are as wide as its viewport.
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    const int rowWidth = option.rect.width() > 0 ? option.rect.width() : view ? view->viewport()->width() : 0;
    const int width = textWidth(rowWidth);
    const QFont small = Font::vtFootnote();
    // Counts lines, not pixels; the height is worked out below.
    const auto count = [&](const QString &text, double room) {
        return double(twoLines(text, small, int(room)).size());
    };
    // Each button's two texts are kept apart: the route's under an even key, the tally's under
    // the odd one after it.
    int lines = int(lineCounts_.of(2 * row.number, row.routeText, width, count));
    if (!row.tallyText.isEmpty())
        lines += int(lineCounts_.of(2 * row.number + 1, row.tallyText, width, count));
    // With a first line of 24, small lines of 14 and two of them: 7 + 24 + 2 * 16 + 7 = 70, and 76
    // with the gap.
    const int height = 7 + first + lines * (2 + lineHeight(small)) + 7;
    return {rowWidth, height + gap};
}

void DeskButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto row = index.data(DeskButtonListModel::buttonRole).value<DeskButton>();
    const auto state = State(index.data(DeskButtonListModel::stateRole).toInt());
    const bool highlighted = state != State::plain;
    const bool enabled = index.data(DeskButtonListModel::connectedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(enabled ? 1.0 : 0.55);

    // The half-pixel inset centres a pen of width 1 on pixel centres and keeps the outline inside
    // the box.
    const QRectF box = QRectF(buttonRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter->fillPath(shape, fillOf(state));
    const bool ringed = state == State::onAirSelected || state == State::previewSelected;
    painter->setPen(ringed ? QPen(Qt::white, 2)
                           : QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    painter->drawPath(shape);
    if (FocusRing::shows(option)) {
        FocusRing::paint(*painter, box.adjusted(2, 2, -2, -2), 8, DesignEnv::current());
    }

    const QColor ink = highlighted ? QColor(Qt::white) : SystemColors::current(SystemColor::label);
    const QRect inner = box.toRect().adjusted(10, 7, -10, -7);
    const QFont numberFont = Font::scaled(18, QFont::DemiBold);
    const int first = std::max(lineHeight(numberFont), lineHeight(Font::vtBodyEmphasis()));
    int y = inner.top();
    painter->setPen(ink);
    painter->setFont(numberFont);
    // Numbers up to 26 wide share one right edge, so the camera names start in one column; a wider
    // number pushes its name along.
    const QRect numberRect(
        inner.left(), y,
        std::max(26, QFontMetrics(numberFont).horizontalAdvance(QString::number(row.number))), first);
    painter->drawText(numberRect, Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));
    int x = numberRect.right() + 9;
    painter->setFont(Font::vtBodyEmphasis());
    painter->setPen(highlighted || row.camera ? ink : SystemColors::current(SystemColor::tertiaryLabel));
    const QString camera = row.camera.value_or(QStringLiteral("no camera"));
    // The 20 held back are the 8 before the mark and its width of 12, so even a shortened name
    // leaves room for it.
    const int room = std::max(0, inner.right() - x - 20);
    const QString shownName = QFontMetrics(painter->font()).elidedText(camera, Qt::ElideRight, room);
    painter->drawText(QRect(x, y, room, first), Qt::AlignLeft | Qt::AlignVCenter, shownName);
    x += QFontMetrics(painter->font()).horizontalAdvance(shownName) + 8;
    // A button that is merely selected gets no mark, just its fill.
    const QString mark = state == State::onAir || state == State::onAirSelected
        ? QStringLiteral("record.circle")
        : state == State::preview || state == State::previewSelected ? QStringLiteral("eye")
                                                                     : QString();
    if (!mark.isEmpty())
        SymbolIcon::paint(*painter, QRectF(x, y + (first - 12) / 2.0, 12, 12), mark, ink);
    y += first + 2;

    painter->setFont(Font::vtFootnote());
    const QFontMetrics small(painter->font());
    // Moves y on by reference, so the order of the calls is the order on screen. A text whose
    // route or source was found is drawn stronger.
    const auto line = [&](const QString &text, bool strong) {
        QColor colour = ink;
        colour.setAlphaF(strong ? 0.85 : 0.7);
        painter->setPen(colour);
        // Uses the same width as sizeHint(), so the number of lines drawn is the number measured.
        for (const QString &part : twoLines(text, painter->font(), textWidth(option.rect.width()))) {
            painter->drawText(QRect(inner.left(), y, inner.width(), small.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, part);
            y += small.height() + 2;
        }
    };
    line(row.routeText, row.route.has_value());
    // An empty text would still count as one line in twoLines(), so it is skipped here as in
    // sizeHint().
    if (!row.tallyText.isEmpty())
        line(row.tallyText, row.tallySource.has_value());
    painter->restore();
}

void DeskButtonDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    // Replaces the base placement, which would lay the editor over the item's text.
    editor->setGeometry(pencilRect(option.rect));
}

#include "moc_DeskButtonDelegate.cpp"
