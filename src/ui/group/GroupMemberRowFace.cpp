// Where a member row's parts go and how the painted ones look. The row lays itself out by hand:
// a page builds many rows, and a layout per row costs more than the few sums below.
#include "ui/group/GroupMemberRow.h"

#include "ui/deck/RollingTimecode.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/PulseTicker.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupInk.h"
#include "ui/group/GroupRowControls.h"
#include "ui/group/GroupSpinner.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace {

constexpr int rowMargin = 6; // above and below the row's content
constexpr int rowGap = 10; // between the row's sections, and between the items of one section
constexpr int rowControlHeight = 24;
constexpr int rowAnswerSide = 16;
constexpr int rowSealSymbol = 12;
constexpr int rowSealGap = 4;
// The narrowest name column the row asks for. It feeds only minimumSizeHint(), and place() may
// still give the column less, down to zero.
constexpr int rowMinimumColumn = 96;

// The fonts of one text size, made again only when the text size changes: rows measure and
// paint often.
struct RowType {
    // Members initialise in declaration order and the metrics further down copy these fonts, so
    // the fonts must stay above them.
    QFont name = Font::vtBodyEmphasis();
    QFont status = Font::vtFootnote();
    QFont number = Font::vtNumeric();
    QFont legend = legendFont();
    QFont mono = monoFont();
    QFontMetrics nameMetrics{name};
    QFontMetrics statusMetrics{status};
    QFontMetrics numberMetrics{number};
    QFontMetrics legendMetrics{legend};
    QFontMetrics monoMetrics{mono};

    static QFont legendFont()
    {
        QFont font = Font::scaled(9, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
        return font;
    }
    static QFont monoFont()
    {
        QFont font = Font::vtSupport();
        font.setFamily(DesignFonts::monospacedFamily());
        return font;
    }
};

const RowType &rowType()
{
    // One set serves all rows. The body text size is the key, and -1 matches no real size. The
    // reference handed out dies when a later call finds a new size, so callers fetch it afresh in
    // each method and do not keep it.
    static std::unique_ptr<RowType> made;
    static double madeFor = -1;
    const double size = TypeScale::shared().pixelSize(TextStyle::body);
    if (!made || size != madeFor) {
        made = std::make_unique<RowType>();
        madeFor = size;
    }
    return *made;
}

const QString rowDemoWord = QStringLiteral("demo");
const QString rowRemainingHelp = QStringLiteral("Recording time left on the active disk");

int rowOrdinalWidth(bool wide)
{
    // Rounded up so a fraction never cuts the digits. A scaled width of 18 gives 18, or 26.1 and
    // so 27 when the list prints wide numbers. The answer is the same for each row given the same
    // flag, which keeps the marks in one column.
    return int(std::ceil(TypeScale::shared().scaled(18, TextStyle::caption) * (wide ? 1.45 : 1.0)));
}

int rowMarkSide()
{
    // The slot grows with the text but never gets smaller than the badge's core with 2 pixels to
    // spare on each side.
    const double slot = TypeScale::shared().scaled(16.2, TextStyle::caption2);
    return int(std::ceil(std::max(slot, StatusBadge::coreSize() + 4)));
}

int rowRemainingWidth()
{
    return int(std::ceil(TypeScale::shared().scaled(62, TextStyle::caption)));
}

int rowIdentitySymbol()
{
    return int(std::round(TypeScale::shared().pixelSize(TextStyle::caption)));
}

QRect rowCentred(int x, int width, int height, int top, int lineHeight)
{
    // A height of 16 on a line of 24 starting at 6 lands at 6 + 4 = 10. Something taller than its
    // line gets a negative offset and overhangs it.
    return {x, top + (lineHeight - height) / 2, width, height};
}

// One readout or control on a line, with its size.
struct RowItem {
    // A painted part sets `place`, which receives its rectangle, while a real control sets
    // `widget`, which is moved. The other one stays null, and layRow() checks each before use.
    QRect *place = nullptr;
    QWidget *widget = nullptr;
    QSize size;
};

int rowWidthOf(const QList<RowItem> &items)
{
    int width = 0;
    for (const RowItem &item : items)
        width += item.size.width();
    // There is one gap fewer than there are items: widths 16 and 62 give 16 + 62 + 10 = 88. An
    // empty list is 0, not a negative gap, so callers can compare the result with the row's width.
    return items.isEmpty() ? 0 : width + rowGap * int(items.size() - 1);
}

int rowHeightOf(const QList<RowItem> &items)
{
    int height = 0;
    for (const RowItem &item : items)
        height = std::max(height, item.size.height());
    return height;
}

// Puts the items left to right from `x`, each rowCentred on the line.
void layRow(const QList<RowItem> &items, int x, int top, int lineHeight)
{
    // Each item advances `x` by its full width whether or not its widget is showing, so hidden
    // widgets must be left out of the list beforehand.
    for (const RowItem &item : items) {
        const QRect box = rowCentred(x, item.size.width(), item.size.height(), top, lineHeight);
        if (item.place)
            *item.place = box;
        if (item.widget)
            item.widget->setGeometry(box);
        x += item.size.width() + rowGap;
    }
}

} // namespace

QList<QWidget *> GroupMemberRow::shownControls() const
{
    // The order here is the order on the row from left to right. `up_` stands for the up and down
    // pair, which place() lays out as one item. isHidden() is asked rather than isVisible(),
    // because controls in a row not yet on screen are not visible but must still be counted. The
    // first three may be null.
    QList<QWidget *> shown;
    for (QWidget *control :
         {static_cast<QWidget *>(identify_), static_cast<QWidget *>(record_), static_cast<QWidget *>(stop_),
          static_cast<QWidget *>(up_), static_cast<QWidget *>(menu_), static_cast<QWidget *>(open_)})
        if (control && !control->isHidden())
            shown.append(control);
    return shown;
}

// Gives the height without the outer margins, which relayout() adds. It repeats the sums place()
// uses for the name column, the lead and the readouts, so a change to one must be made in the
// other or parts will overlap or leave a gap.
int GroupMemberRow::contentHeight() const
{
    const RowType &type = rowType();
    const int nameLine =
        std::max(type.nameMetrics.height(), face_.simulated ? type.legendMetrics.height() : 0);
    int column = nameLine + 1 + type.statusMetrics.height();
    if (face_.identity)
        column += 1 +
            std::max({type.statusMetrics.height(), rowIdentitySymbol(),
                      accept_ ? accept_->sizeHint().height() : 0});
    const int lead = std::max(type.numberMetrics.height(), rowMarkSide());
    int readouts = face_.answer ? rowAnswerSide : 0;
    // The timecode's height counts as soon as the widget exists, even while hidden, so showing or
    // hiding it leaves the row's height alone.
    if (face_.decks)
        readouts = std::max({readouts, type.numberMetrics.height(), type.monoMetrics.height(),
                             timecode_ ? timecodeSize_.height() : 0});
    // Stacked, the lines add up instead of sharing one height. With a column of 40 and readouts of
    // 16 this is 40 + 6 + 24 = 70, and 100 when the controls have their own line. Adding the two
    // outer margins makes 82 or 112.
    if (stacked_)
        return std::max(lead, column) + rowMargin + std::max(readouts, rowControlHeight) +
            (controlsBelow_ ? rowMargin + rowControlHeight : 0);
    return std::max({lead, column, readouts, rowControlHeight});
}

void GroupMemberRow::relayout()
{
    // Must come before contentHeight() and place(), which both read the stored size. The face's
    // text size has to be current by now, and the starting value of -1 makes the first pass
    // measure.
    if (timecode_ && timecodeSizeFor_ != face_.textSize) {
        timecodeSize_ = timecode_->sizeHint();
        timecodeSizeFor_ = face_.textSize;
    }
    const int wanted = contentHeight() + 2 * rowMargin;
    // The height is stored first because the size hints read it, and the parent layout is told
    // only when it differs, so a plain text change does not make the whole list lay out again.
    if (wanted != wanted_) {
        wanted_ = wanted;
        updateGeometry();
    }
    // A hidden row is placed when it is shown and sized.
    if (isVisible())
        place();
    update();
}

// Whether the parts move from `before` to the face now, else only some of them repaint.
bool GroupMemberRow::movesParts(const Face &before) const
{
    // Listed here is what place() measures or branches on. The name counts because its width
    // decides where the demo word starts, and the seal because its text sets its width. Status
    // text and time left are absent: the first fills the whole column and the second has a fixed
    // width, so new words fit the old place.
    return before.textSize != face_.textSize || before.wideOrdinals != face_.wideOrdinals ||
        before.simulated != face_.simulated || before.identity.has_value() != face_.identity.has_value() ||
        before.decks != face_.decks || before.offlineTimecode != face_.offlineTimecode ||
        before.online != face_.online || before.seal != face_.seal ||
        before.answer.has_value() != face_.answer.has_value() || before.name != face_.name;
}

// The parts that read differently from `before`, in place.
QRegion GroupMemberRow::changedParts(const Face &before) const
{
    // A new colour scheme or contrast touches every colour, so the whole row repaints. Otherwise
    // the region holds only the places whose content differs and may come back empty. The places
    // are those of the last place() call, so this is meaningful only when nothing has moved.
    if (before.scheme != face_.scheme || before.increasedContrast != face_.increasedContrast)
        return rect();
    QRegion region;
    if (before.ordinal != face_.ordinal)
        region += places_.ordinal;
    // Transport and connection status share one place, since the mark shows one or the other.
    if (before.status != face_.status || before.moving != face_.moving)
        region += places_.mark;
    if (before.statusText != face_.statusText || before.statusInk != face_.statusInk)
        region += places_.status;
    if (before.identity != face_.identity)
        region += places_.identity;
    if (before.sealSymbol != face_.sealSymbol || before.sealTint != face_.sealTint)
        region += places_.seal;
    if (before.remaining != face_.remaining)
        region += places_.remaining;
    // The answer's detail and the seal's help appear only in tooltips, so a change in them needs
    // no repaint.
    if (before.answer != face_.answer)
        region += places_.answer;
    return region;
}

QSize GroupMemberRow::sizeHint() const
{
    return minimumSizeHint();
}

// The painted text elides rather than widen the row; below the width the page stacks the rows.
QSize GroupMemberRow::minimumSizeHint() const
{
    // Readouts and controls are not counted in the width. The height is the one relayout() last
    // stored, so it is 0 until that has run once.
    return {rowOrdinalWidth(face_.wideOrdinals) + rowGap + rowMarkSide() + rowGap + rowMinimumColumn,
            wanted_};
}

void GroupMemberRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void GroupMemberRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // relayout() leaves hidden rows unplaced, and showing a row whose size stayed the same brings
    // no resize, so the places are brought up to date here.
    place();
}

// Collects controls and readouts as items, decides whether the controls need a line of their own,
// then lays the items out and gives the name column what is left. The rectangles stored at the end
// are the ones painting, tooltips and partial repaints use.
void GroupMemberRow::place()
{
    const RowType &type = rowType();
    Places places;
    const int top = rowMargin;
    const int contentLine = height() - 2 * rowMargin;

    QRect handle;
    QList<RowItem> controls;
    for (QWidget *control : shownControls()) {
        // Up and down sit one above the other, so they take one item as wide as `up_` and as tall
        // as both. Its rectangle lands in `handle`, and handle_ is moved there further down.
        if (control == up_)
            controls.append({&handle, nullptr, {up_->width(), up_->height() + down_->height()}});
        else
            controls.append({nullptr, control, control->size()});
    }
    QList<RowItem> readouts;
    if (face_.decks) {
        // A hidden timecode takes no room. The size is the one relayout() measured, as asking the
        // widget on each resize would cost more.
        if (timecode_ && !timecode_->isHidden())
            readouts.append({nullptr, timecode_, timecodeSize_});
        if (face_.offlineTimecode)
            readouts.append(
                {&places.offlineTimecode,
                 nullptr,
                 {type.monoMetrics.horizontalAdvance(QString::fromLatin1(RollingTimecode::placeholder)),
                  type.monoMetrics.height()}});
        // Timecode, time left, then the offload seal.
        readouts.append({&places.remaining, nullptr, {rowRemainingWidth(), type.numberMetrics.height()}});
        // The chip is the 12 pixel symbol, a gap of 4, the text and one spare pixel.
        // paintReadouts() starts the text at the same 12 + 4.
        if (face_.seal)
            readouts.append(
                {&places.seal,
                 nullptr,
                 {rowSealSymbol + rowSealGap + type.numberMetrics.horizontalAdvance(*face_.seal) + 1,
                  std::max(rowSealSymbol, type.numberMetrics.height())}});
    }
    if (face_.answer)
        readouts.append({&places.answer, nullptr, {rowAnswerSide, rowAnswerSide}});

    const int leadHeight = std::max(type.numberMetrics.height(), rowMarkSide());
    const int nameLine =
        std::max(type.nameMetrics.height(), face_.simulated ? type.legendMetrics.height() : 0);
    const int statusLine = type.statusMetrics.height();
    const int identityLine = face_.identity
        ? std::max({statusLine, rowIdentitySymbol(), accept_ ? accept_->sizeHint().height() : 0})
        : 0;
    // The single pixels are the gaps between the name, status and identity lines, as in
    // contentHeight().
    const int columnHeight = nameLine + 1 + statusLine + (face_.identity ? 1 + identityLine : 0);

    // The row's parts keep clear of its edges, where the keyboard's ring is drawn.
    constexpr int ringRoom = 3;
    const int controlsWidth = rowWidthOf(controls);
    const int readoutsWidth = rowWidthOf(readouts);
    // A stacked row too narrow for its readouts and controls side by side gives the controls a
    // line of their own, so that none is drawn over a readout.
    const bool below =
        stacked_ && !controls.isEmpty() && readoutsWidth + rowGap + controlsWidth + 2 * ringRoom > width();
    // The row's height depends on this flag, so relayout() measures again and, for a visible row,
    // calls place() anew. The test depends on width and not on height, so the second pass agrees
    // with the flag and the recursion stops there. With readouts of 200 and controls of 150 the
    // side by side form needs 200 + 10 + 150 + 6 = 366, so a width of 366 fits and 365 does not.
    if (below != controlsBelow_) {
        controlsBelow_ = below;
        relayout();
        return;
    }
    const int leadWidth = rowOrdinalWidth(face_.wideOrdinals) + rowGap + rowMarkSide();
    const int right = width() - ringRoom;
    int columnLeft = leadWidth + rowGap;
    int columnRight = right;
    int columnTop = top;
    int leadTop = top;
    int leadLine = leadHeight;
    // On one line the space is handed out from the right: controls, then readouts, then the name
    // column. At a width of 600 with controls of 150 and readouts of 200, the right edge is 597,
    // the controls start at 447, the readouts at 237 and the column ends at 227. An empty section
    // takes no gap either.
    if (!stacked_) {
        columnRight -= controlsWidth + (controls.isEmpty() ? 0 : rowGap);
        columnRight -= readoutsWidth + (readouts.isEmpty() ? 0 : rowGap);
        columnTop = top + (contentLine - columnHeight) / 2;
        leadLine = contentLine;
        layRow(readouts, columnRight + rowGap, top, contentLine);
        layRow(controls, right - controlsWidth, top, contentLine);
    } else {
        // Stacked, the lead and the name column share the first line at full width, with the
        // readouts on the left and the controls on the right below. With a first line of 40 the
        // second starts at 52. A separate controls line then starts at 82 and ends at 106, which
        // with the bottom margin is the 112 that contentHeight() led to.
        const int topLine = std::max(leadHeight, columnHeight);
        const int bottomTop = top + topLine + rowMargin;
        const int bottomLine = std::max(rowHeightOf(readouts), rowControlHeight);
        layRow(readouts, ringRoom, bottomTop, bottomLine);
        const int controlsTop = controlsBelow_ ? bottomTop + bottomLine + rowMargin : bottomTop;
        layRow(controls, right - controlsWidth, controlsTop, controlsBelow_ ? rowControlHeight : bottomLine);
    }
    // Without the reorder buttons `handle` was never filled, and moving to it would send the
    // holder to the row's corner.
    if (!up_->isHidden())
        handle_->move(handle.topLeft());
    // The lead: the rack number right-aligned, then the mark.
    places.ordinal =
        rowCentred(0, rowOrdinalWidth(face_.wideOrdinals), type.numberMetrics.height(), leadTop, leadLine);
    // QRect::right() is the last pixel inside, so 1 is added to reach the true edge before the
    // gap.
    places.mark =
        rowCentred(places.ordinal.right() + 1 + rowGap, rowMarkSide(), rowMarkSide(), leadTop, leadLine);

    // A very narrow row can push the right edge past the left, and clamping to 0 keeps the
    // rectangles valid.
    const int columnWidth = std::max(0, columnRight - columnLeft);
    const int demoWidth = face_.simulated ? type.legendMetrics.horizontalAdvance(rowDemoWord) + 2 : 0;
    // The demo word is kept whole and the name gives way. In a column of 100 with a demo word of
    // 30, the name gets at most 100 - 35 = 65 and elides beyond that. A short name takes only its
    // own width, so the word follows right after it.
    const int nameWidth = std::min(type.nameMetrics.horizontalAdvance(face_.name) + 1,
                                   std::max(0, columnWidth - (demoWidth ? demoWidth + 5 : 0)));
    places.name = QRect(columnLeft, columnTop, nameWidth, nameLine);
    if (face_.simulated)
        places.demo = QRect(places.name.right() + 1 + 5, columnTop, demoWidth, nameLine);
    places.status = QRect(columnLeft, columnTop + nameLine + 1, columnWidth, statusLine);
    if (face_.identity) {
        // bottom() is one less than top plus height, so adding 2 leaves the single pixel gap that
        // the column's height counted.
        const int lineTop = places.status.bottom() + 2;
        const int acceptWidth = accept_ ? accept_->sizeHint().width() : 0;
        places.identity =
            QRect(columnLeft, lineTop, std::max(0, columnWidth - acceptWidth - 6), identityLine);
        if (accept_) {
            // The button follows the warning's text by 6 pixels, or the end of the line's room
            // when the text is elided. The symbol's side plus 6 is the same indent paintIdentity()
            // draws with.
            const int textWidth =
                rowIdentitySymbol() + 6 + type.statusMetrics.horizontalAdvance(*face_.identity) + 1;
            const int x = columnLeft + std::min(textWidth, places.identity.width()) + 6;
            accept_->setGeometry(
                rowCentred(x, acceptWidth, accept_->sizeHint().height(), lineTop, identityLine));
        }
    }
    // Stored only once complete, so the early return above never leaves half-filled places.
    // placeTransportMark() and the spinner read them and must come after.
    places_ = places;
    placeTransportMark();
    // The spinner is given the answer's rectangle again on each pass, as the answer may have moved
    // with the row's width.
    if (face_.answer && DeviceGroupView::isInFlight(*face_.answer))
        GroupSpinner::shared().follow(this, true, places_.answer);
}

// A rolling timecode repaints the row under it thirty times a second: only the parts inside
// the dirty rectangle are drawn.
void GroupMemberRow::paintEvent(QPaintEvent *event)
{
    // This is the bounding box of the damage, so parts lying between two changed places are drawn
    // again too.
    const QRect dirty = event->rect();
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    // The line divides this row from the one above, so the first row has none, and it is drawn
    // only when the damage reaches the top edge.
    if (!first_ && dirty.top() == 0)
        painter.fillRect(QRect(0, 0, width(), 1), env.color(SystemColor::separator));
    painter.setRenderHint(QPainter::Antialiasing);
    const RowType &type = rowType();
    if (dirty.intersects(places_.ordinal)) {
        painter.setFont(type.number);
        painter.setPen(env.color(SystemColor::secondaryLabel));
        painter.drawText(places_.ordinal, Qt::AlignRight | Qt::AlignVCenter, face_.ordinal);
    }
    if (dirty.intersects(places_.mark))
        paintMark(painter, env);
    if (dirty.intersects(places_.name)) {
        painter.setFont(type.name);
        painter.setPen(env.color(face_.online ? SystemColor::label : SystemColor::tertiaryLabel));
        // Elided to the width place() settled on, so the face keeps the full name and a wider row
        // shows more of it.
        painter.drawText(places_.name, Qt::AlignLeft | Qt::AlignVCenter,
                         type.nameMetrics.elidedText(face_.name, Qt::ElideRight, places_.name.width()));
    }
    if (face_.simulated && dirty.intersects(places_.demo)) {
        painter.setFont(type.legend);
        painter.setPen(env.color(SystemColor::tertiaryLabel));
        painter.drawText(places_.demo, Qt::AlignLeft | Qt::AlignVCenter, rowDemoWord);
    }
    if (dirty.intersects(places_.status)) {
        painter.setFont(type.status);
        painter.setPen(env.color(face_.statusInk));
        painter.drawText(
            places_.status, Qt::AlignLeft | Qt::AlignVCenter,
            type.statusMetrics.elidedText(face_.statusText, Qt::ElideRight, places_.status.width()));
    }
    if (face_.identity && dirty.intersects(places_.identity))
        paintIdentity(painter);
    paintReadouts(painter, dirty);
    // Last, over the readouts that run to the row's edges.
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()).adjusted(0, 1, 0, -1), 7, env);
}

void GroupMemberRow::paintMark(QPainter &painter, const DesignEnv &env) const
{
    const QPointF centre = QRectF(places_.mark).center();
    // A moving transport replaces the connection mark. The pulse is asked for its phase only while
    // connecting and when motion is not reduced; otherwise the phase is a steady 0.
    if (!face_.moving) {
        const bool pulsing = face_.status.is<ConnectionStatus::Connecting>() && !env.reduceMotion;
        StatusBadge::paintMark(painter, centre, StatusBadge::coreSize(), face_.status, env,
                               pulsing ? pulse_->phase(places_.mark) : 0);
        return;
    }
    // Anything in `moving` other than record draws the play symbol.
    const bool recording = *face_.moving == HyperDeckConfig::Transport::record;
    SymbolIcon::paint(painter, QRectF(centre.x() - 5.5, centre.y() - 5.5, 11, 11),
                      recording ? QStringLiteral("record.circle.fill") : QStringLiteral("play.fill"),
                      env.color(recording ? VTColor::fault : VTColor::online));
}

void GroupMemberRow::paintIdentity(QPainter &painter) const
{
    // The caller has checked that there is an identity, and the text below is read without a
    // further test.
    const QColor ink = VTColor::ink(VTColor::warning, face_.scheme);
    const QRect &line = places_.identity;
    const int side = rowIdentitySymbol();
    SymbolIcon::paint(painter, QRectF(line.left(), line.top() + (line.height() - side) / 2.0, side, side),
                      QStringLiteral("exclamationmark.triangle.fill"), ink);
    const RowType &type = rowType();
    painter.setFont(type.status);
    // The symbol's side plus 6 must match the text width worked out in place(), or the accept
    // button would sit over the words or away from them.
    const QRect text = line.adjusted(side + 6, 0, 0, 0);
    painter.setPen(ink);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     type.statusMetrics.elidedText(*face_.identity, Qt::ElideRight, text.width()));
}

void GroupMemberRow::paintReadouts(QPainter &painter, const QRect &dirty) const
{
    const DesignEnv env = DesignEnv::current();
    const RowType &type = rowType();
    if (face_.offlineTimecode && dirty.intersects(places_.offlineTimecode)) {
        painter.setFont(type.mono);
        painter.setPen(env.color(SystemColor::tertiaryLabel));
        painter.drawText(places_.offlineTimecode, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(RollingTimecode::placeholder));
    }
    painter.setFont(type.number);
    if (face_.seal && dirty.intersects(places_.seal)) {
        // The online tint goes through VTColor::ink() with the scheme, while the others take their
        // colour straight from the environment.
        const QColor ink = face_.sealTint == VTColor::online ? VTColor::ink(face_.sealTint, env.scheme)
                                                             : env.color(face_.sealTint);
        const QRect &chip = places_.seal;
        SymbolIcon::paint(painter,
                          QRectF(chip.left(), chip.top() + (chip.height() - rowSealSymbol) / 2.0,
                                 rowSealSymbol, rowSealSymbol),
                          face_.sealSymbol, ink);
        painter.setPen(ink);
        painter.drawText(chip.adjusted(rowSealSymbol + rowSealGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *face_.seal);
    }
    // Drawn against the right edge of a fixed width, so the last digit stays put as the time gets
    // shorter.
    if (face_.decks && dirty.intersects(places_.remaining)) {
        painter.setPen(env.color(SystemColor::secondaryLabel));
        painter.drawText(places_.remaining, Qt::AlignRight | Qt::AlignVCenter, face_.remaining);
    }
    // The answer has to stay the last part drawn here: this return skips whatever follows when
    // there is no answer or its place is undamaged.
    if (!face_.answer || !dirty.intersects(places_.answer))
        return;
    const QRectF box = QRectF(places_.answer).adjusted(1, 1, -1, -1);
    // The phase is shared, so the spinners of several waiting rows turn in step. A settled answer
    // shows its own symbol and tint in the same box.
    if (DeviceGroupView::isInFlight(*face_.answer))
        GroupSpinner::paint(painter, box, GroupSpinner::shared().phase());
    else
        SymbolIcon::paint(painter, box, face_.answer->symbol(), GroupInk::color(face_.answer->tint()));
}

// The painted transport mark is an element of its own for assistive technologies: "Transport",
// with the transport word as its value. Pointer events pass to the row, which shows its help.
void GroupMemberRow::placeTransportMark()
{
    // The element is hidden rather than deleted when the transport stops, and the next move uses
    // it again. It is a plain child with nothing of its own to draw; paintMark() draws what is
    // seen.
    if (!face_.moving) {
        if (transportMark_)
            transportMark_->hide();
        return;
    }
    const QString word = HyperDeckConfig::rosterWord(*face_.moving);
    if (!transportMark_) {
        transportMark_ = new QWidget(this);
        transportMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Valued before anything reads it, so its accessibility element carries the value.
        DesignAccessibility::setValue(transportMark_, word);
        transportMark_->setAccessibleName(QStringLiteral("Transport"));
    }
    // place() comes here on each resize, so the value is set only when the word differs.
    if (DesignAccessibility::value(transportMark_) != word)
        DesignAccessibility::setValue(transportMark_, word);
    transportMark_->setGeometry(places_.mark);
    transportMark_->show();
}

std::optional<QString> GroupMemberRow::tipAt(const QPoint &point) const
{
    // The first match wins. The mark has a tip only while the transport moves, and each optional
    // part is tested along with its place.
    if (places_.mark.contains(point) && face_.moving)
        return HyperDeckConfig::rosterWord(*face_.moving);
    if (face_.decks && places_.remaining.contains(point))
        return rowRemainingHelp;
    if (face_.seal && places_.seal.contains(point))
        return face_.sealHelp;
    if (face_.answer && places_.answer.contains(point))
        return face_.answerDetail;
    if (face_.identity && places_.identity.contains(point))
        return *face_.identity;
    return std::nullopt;
}

bool GroupMemberRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The point is in the row's own coordinates for the lookup, while the tip is shown at the
        // global one. Empty help counts as no tip, and a tip still showing from another part is
        // then hidden.
        if (const std::optional<QString> tip = tipAt(help->pos()); tip && !tip->isEmpty())
            QToolTip::showText(help->globalPos(), *tip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
