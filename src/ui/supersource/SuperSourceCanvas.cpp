/*
 * Paints the boxes on a stage and turns mouse gestures into position, size and selection
 * callbacks. A press is recorded first, and once it has moved past a threshold, moveTo or resizeTo
 * computes a new value from where the gesture began and keeps it in live_ or liveSize_. shown()
 * lays those values over the owner's input_, refreshMotion() passes the resulting frames to
 * motion_, and boxRect() reads the frames back for painting and hit testing. Any change to input_
 * or the live values therefore has to be followed by refreshMotion(). endGesture() drops the drag
 * state, after which the owner's boxes show again.
 */
#include "ui/supersource/SuperSourceCanvas.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/supersource/SuperSourceCanvasAccessible.h"
#include "ui/supersource/SuperSourceStage.h"

#include <QAccessible>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QColor accent()
{
    return SystemColors::current(SystemColor::accent);
}

} // namespace

// The motion object is a child of the canvas, so Qt deletes it along with the widget.
SuperSourceCanvas::SuperSourceCanvas(QWidget *parent)
    : QWidget(parent)
    , motion_(new SuperSourceMotion(this))
{
    // The static initializer runs once per process, so creating several canvases installs the
    // accessibility factory a single time. The comma expression merely gives the flag a value.
    static const bool accessible = (QAccessible::installFactory(SuperSourceCanvasAccessible::factory), true);
    Q_UNUSED(accessible);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(tr("SuperSource canvas"));
    // Each step of the motion repaints the canvas; qOverload<> picks the update() without
    // arguments.
    connect(motion_, &SuperSourceMotion::advanced, this, qOverload<>(&QWidget::update));
}

// May be called in the middle of a drag: press_, the origins and the live values stay as they are,
// so the held box keeps following the pointer while the rest take the new data.
void SuperSourceCanvas::setInput(const Input &input)
{
    input_ = input;
    refreshMotion();
    update();
}

// Position and size are overlaid independently, because a move fills live_ and a resize fills
// liveSize_. An index outside the list gives a default box.
SuperSourceBox SuperSourceCanvas::shown(int index) const
{
    if (index < 0 || index >= input_.boxes.size())
        return {};
    SuperSourceBox box = input_.boxes[index];
    if (const auto at = live_.constFind(index); at != live_.cend()) {
        box.x = at->first;
        box.y = at->second;
    }
    if (const auto size = liveSize_.constFind(index); size != liveSize_.cend())
        box.size = *size;
    return box;
}

// Boxes that are off get a target too, so that a frame's position in the list equals the box index
// that boxRect() asks for.
void SuperSourceCanvas::refreshMotion()
{
    QList<Frame> targets;
    targets.reserve(input_.boxes.size());
    // Boxes with a recorded origin are held by the pointer; they are named separately so that the
    // motion can tell them from boxes the owner has moved.
    QSet<int> still;
    for (qsizetype i = 0; i < input_.boxes.size(); ++i) {
        targets.append(shown(int(i)).normalizedFrame());
        if (dragOrigin_.contains(int(i)) || sizeOrigin_.contains(int(i)))
            still.insert(int(i));
    }
    motion_->setTargets(targets, input_.animation, still);
}

// Uses the motion's current frame, not the final target, so clicks and the handle follow what is
// on screen during an animation.
QRectF SuperSourceCanvas::boxRect(int index) const
{
    if (index < 0 || index >= input_.boxes.size() || !input_.boxes[index].enabled)
        return {};
    return SuperSourceStage::placed(motion_->frame(index), QRectF(rect()));
}

// The edited box counts as selected even when the selection set lacks it. An empty editing value
// equals no index.
bool SuperSourceCanvas::isSelected(int index) const
{
    return input_.selection.contains(index) || input_.editing == index;
}

std::optional<int> SuperSourceCanvas::handleBox() const
{
    const auto edited = input_.editing;
    // The edited index comes from the owner and may be negative or past the end of the list, so
    // the range is checked before the box is read.
    if (!edited || !input_.editable || *edited < 0 || *edited >= input_.boxes.size() ||
        !input_.boxes[*edited].enabled)
        return std::nullopt;
    return edited;
}

// A 10 by 10 square centred on the bottom right corner: a box ending at (200, 100) has its handle
// from (195, 95) to (205, 105). An absent box would give a square around the origin, so ask
// handleBox() first.
QRectF SuperSourceCanvas::handleRect(int index) const
{
    const QRectF box = boxRect(index);
    return {box.right() - 5, box.bottom() - 5, 10, 10};
}

// The lowest index wins where boxes overlap, matching paintEvent(), which paints box 0 last and so
// on top. Gives -1 when no box is hit.
int SuperSourceCanvas::boxAt(const QPointF &point) const
{
    for (qsizetype i = 0; i < input_.boxes.size(); ++i) {
        if (input_.boxes[i].enabled && boxRect(int(i)).contains(point))
            return int(i);
    }
    return -1;
}

// --- Drawing

void SuperSourceCanvas::drawChrome(QPainter &painter) const
{
    const double w = width();
    const double h = height();
    if (input_.showsGrid) {
        painter.setPen(QPen(QColor(255, 255, 255, 20), 1));
        painter.drawLine(QPointF(w / 3, 0), QPointF(w / 3, h));
        painter.drawLine(QPointF(0, h / 3), QPointF(w, h / 3));
        painter.drawLine(QPointF(2 * w / 3, 0), QPointF(2 * w / 3, h));
        painter.drawLine(QPointF(0, 2 * h / 3), QPointF(w, 2 * h / 3));
    }
    if (input_.showsSafeArea) {
        QPen dashed(QColor(255, 255, 255, 41), 1);
        dashed.setDashPattern({4, 4});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        // A margin of 5% on each side: on a 640 by 360 canvas the area starts at (32, 18) and
        // measures 576 by 324. The half pixel inset keeps the one pixel pen inside it.
        painter.drawRoundedRect(QRectF(0.05 * w, 0.05 * h, 0.9 * w, 0.9 * h).adjusted(0.5, 0.5, -0.5, -0.5),
                                2, 2);
    }
    // The centre lines do not depend on the grid or safe area settings.
    painter.setPen(QPen(QColor(255, 255, 255, 33), 1));
    painter.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h));
    painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
}

// The order of the steps is the stacking order: fill, border, selection tint, label, outlines, and
// the handle on top.
void SuperSourceCanvas::drawBox(QPainter &painter, int index) const
{
    const QRectF r = boxRect(index);
    const bool edited = input_.editing == index;
    const bool selected = isSelected(index);
    painter.fillRect(r, SuperSourceStage::hue(index));
    if (input_.border)
        SuperSourceStage::paintBorder(painter, r, *input_.border, width());
    if (selected)
        painter.fillRect(r, VTColor::withAlpha(accent(), edited ? 0.34 : 0.16));
    // Content shrinks with the box: from 60 by 46 pixels it shows number and source name, from 34
    // by 26 the number alone. Below that, the edited box gets a white dot so it can still be
    // found.
    if (r.width() >= 34 && r.height() >= 26) {
        std::optional<QString> name;
        if (r.height() >= 46 && r.width() >= 60 && input_.sourceName)
            name = input_.sourceName(shown(index).source);
        SuperSourceStage::paintLabel(painter, r, SuperSourceStage::hue(index), QString::number(index + 1),
                                     edited ? 17 : 14, name);
    } else if (edited) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(r.center(), 2.5, 2.5);
    }
    painter.setBrush(Qt::NoBrush);
    if (edited) {
        painter.setPen(QPen(QColor(255, 255, 255, 230), 1));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (selected) {
        const double w = edited ? 2 : 1;
        painter.setPen(QPen(accent(), w));
        // Moved outward by half the pen width, the accent line lies just outside the box. For the
        // edited box it covers the two pixels beyond the edge and leaves the white line inside
        // visible.
        painter.drawRect(r.adjusted(-w / 2, -w / 2, w / 2, w / 2));
    }
    if (handleBox() == index) {
        const QRectF handle = handleRect(index);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(handle, 2, 2);
        painter.setPen(QPen(accent(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(handle.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
}

void SuperSourceCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    SuperSourceStage::paintBackdrop(painter, area);
    QPainterPath clip;
    clip.addRoundedRect(area, SuperSourceStage::cornerRadius, SuperSourceStage::cornerRadius);
    painter.setClipRect(area);
    drawChrome(painter);
    // Runs from the last box to the first so that lower indexes end up on top, the order boxAt()
    // relies on.
    for (qsizetype i = input_.boxes.size() - 1; i >= 0; --i) {
        if (!input_.boxes[i].enabled)
            continue;
        // Only a box in a rounded corner needs the costlier rounded clip.
        const bool cornered = SuperSourceStage::reachesCorner(boxRect(int(i)), area);
        if (cornered)
            painter.setClipPath(clip);
        drawBox(painter, int(i));
        // Back to the plain rectangle, or the next boxes would also be drawn with the rounded
        // clip.
        if (cornered)
            painter.setClipRect(area);
    }
    QPen dashed(accent(), 1);
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    if (!guides_.isEmpty())
        painter.setClipPath(clip);
    // Guide positions are fractions of the canvas, so they are scaled by its width or height here.
    for (const SuperSourceSnap::Guide &guide : guides_) {
        if (guide.axis == SuperSourceSnap::Guide::Axis::vertical)
            painter.drawLine(QPointF(guide.position * width(), 0),
                             QPointF(guide.position * width(), height()));
        else
            painter.drawLine(QPointF(0, guide.position * height()),
                             QPointF(width(), guide.position * height()));
    }
    SuperSourceStage::paintOutline(painter, area);
}

// --- Gestures

bool SuperSourceCanvas::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // The handle is painted, not a widget, so its tooltip has to be matched by position. The
    // rectangle passed along makes the tip vanish once the pointer leaves the handle.
    if (const auto handle = handleBox(); handle && handleRect(*handle).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), tr("Drag to resize"), this,
                           handleRect(*handle).toAlignedRect());
    } else {
        QToolTip::hideText();
        // An ignored tooltip event can go on to the parent widget.
        event->ignore();
    }
    return true;
}

// Nothing is selected yet, since the press may still become a drag. The handle is tested before
// the boxes because it overlaps its box and reaches beyond it. A press on empty stage keeps index
// -1 and is accepted, so that its release can be reported as well.
void SuperSourceCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Press press;
    press.at = event->position();
    press.additive = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (const auto handle = handleBox(); handle && handleRect(*handle).contains(press.at)) {
        press.index = *handle;
        press.handle = true;
    } else {
        press.index = boxAt(press.at);
    }
    press_ = press;
    event->accept();
}

void SuperSourceCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!press_)
        return;
    const QPointF total = event->position() - press_->at;
    // A movement of (2, 2) is about 2.8 pixels long: too short to move a box, but enough to resize
    // one by the handle.
    if (!press_->moved &&
        std::hypot(total.x(), total.y()) < (press_->handle ? resizeThreshold : moveThreshold))
        return;
    // Past the threshold the press is a drag, never a click, whether or not it moves a box.
    press_->moved = true;
    if (press_->index < 0 || !input_.editable)
        return;
    // The owner may have handed in a shorter list during the drag; the box is gone, so the gesture
    // ends without a report.
    if (press_->index >= input_.boxes.size()) {
        endGesture(false);
        return;
    }
    if (press_->handle)
        resizeTo(total);
    else
        moveTo(total);
}

void SuperSourceCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!press_ || event->button() != Qt::LeftButton)
        return;
    const Press press = *press_;
    if (press.moved) {
        // A drag over empty stage or on a canvas that is not editable also ends here, but it left
        // no live value, so no callback runs.
        endGesture(press.index >= 0 && press.index < input_.boxes.size());
        return;
    }
    // Cleared before the callback, so that the owner's code runs with no press pending.
    press_.reset();
    if (onSelect)
        onSelect(press.index, press.index >= 0 && press.additive);
}

void SuperSourceCanvas::moveTo(const QPointF &total)
{
    const int i = press_->index;
    if (!dragOrigin_.contains(i)) {
        // The origin is taken once, on the first step of the drag, and before onDragSelect, so the
        // box already counts as held if that callback hands in new input.
        dragOrigin_.insert(i, {input_.boxes[i].x, input_.boxes[i].y});
        if (!input_.selection.contains(i) && onDragSelect)
            onDragSelect(i);
    }
    // The owner may have changed the list in the callback.
    if (!press_ || i >= input_.boxes.size()) {
        endGesture(false);
        return;
    }
    const auto [ox, oy] = dragOrigin_.value(i);
    // The full width is 3200 position units and the full height 1800, with y growing upward. On a
    // 640 by 360 canvas, 64 pixels right add 320 to x and 36 pixels down take 180 from y.
    qint64 x = ox + SuperSourceNumbers::nearest(total.x() / width() * 3200);
    qint64 y = oy + SuperSourceNumbers::nearest(total.y() / height() * -1800);
    if (input_.snapping)
        applySnap(i, x, y);
    else
        guides_.clear();
    // Stored before onMove runs, so that new input set from the callback is still drawn with this
    // position.
    live_.insert(i, {x, y});
    refreshMotion();
    update();
    if (onMove)
        onMove(i, x, y);
}

void SuperSourceCanvas::resizeTo(const QPointF &total)
{
    const int i = press_->index;
    if (!sizeOrigin_.contains(i))
        sizeOrigin_.insert(i, input_.boxes[i].size);
    // The mean of both pointer distances is measured against the width, so moving right and
    // equally far up cancels out. On a canvas 640 wide, 40 right and 24 down average 32 pixels,
    // which adds 100; a size of 500 becomes 600. The result stays within 0 to 1000.
    const qint64 size = std::clamp<qint64>(
        sizeOrigin_.value(i) + SuperSourceNumbers::nearest((total.x() + total.y()) * 0.5 / width() * 2000), 0,
        1000);
    liveSize_.insert(i, size);
    refreshMotion();
    update();
    if (onResize)
        onResize(i, size);
}

// Corrects x and y in place. The candidate takes the proposed position, because live_ still holds
// the previous step.
void SuperSourceCanvas::applySnap(int index, qint64 &x, qint64 &y)
{
    SuperSourceBox candidate = shown(index);
    candidate.x = x;
    candidate.y = y;
    const Frame frame = candidate.normalizedFrame();
    QList<SuperSourceSnap::Guide> next;
    const auto horizontal = SuperSourceSnap::correction(frame.x, frame.width,
                                                        SuperSourceSnap::targets(input_.boxes, index, true));
    if (horizontal.guide) {
        // The correction is a fraction of the frame and is scaled back to position units: a delta
        // of 0.01 adds 32 to x. A sideways correction is shown by a vertical guide.
        x += SuperSourceNumbers::nearest(horizontal.delta * 3200);
        next.append({SuperSourceSnap::Guide::Axis::vertical, horizontal.guide->position});
    }
    const auto vertical = SuperSourceSnap::correction(frame.y, frame.height,
                                                      SuperSourceSnap::targets(input_.boxes, index, false));
    if (vertical.guide) {
        // Subtracted because frame y grows downward while box y grows upward: a delta of 0.01
        // lowers y by 18.
        y -= SuperSourceNumbers::nearest(vertical.delta * 1800);
        next.append({SuperSourceSnap::Guide::Axis::horizontal, vertical.guide->position});
    }
    // Replaced as a whole, so guides from the previous step disappear when nothing snaps any more.
    guides_ = next;
}

// With report set, the last live values are sent once more as the final ones. This must happen
// before the clearing below, which removes them and hands the drawing back to the owner's boxes.
void SuperSourceCanvas::endGesture(bool report)
{
    const std::optional<Press> press = press_;
    press_.reset();
    if (press && report) {
        const int i = press->index;
        if (const auto at = live_.constFind(i); at != live_.cend() && onMove)
            onMove(i, at->first, at->second);
        if (const auto size = liveSize_.constFind(i); size != liveSize_.cend() && onResize)
            onResize(i, *size);
    }
    dragOrigin_.clear();
    sizeOrigin_.clear();
    live_.clear();
    liveSize_.clear();
    guides_.clear();
    // Needed after the clearing, so that the targets return to the owner's values and the box is
    // no longer marked as held.
    refreshMotion();
    update();
}

#include "moc_SuperSourceCanvas.cpp"
