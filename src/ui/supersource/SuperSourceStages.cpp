/*
 * Lays out a row of slots, each holding a stage or the canvas, and fills them from the workspace.
 * refresh() compares the number of SuperSources, the target and live mode with the shape last
 * built; only a difference rebuilds the widgets, and otherwise just their contents are renewed.
 * All sizes come from slotSize(), which both heightForWidth() and resizeEvent() use, so the height
 * asked for and the slots placed agree. A press on a slot or read-only stage changes the target in
 * the workspace, and the row itself follows at the next refresh().
 */
#include "ui/supersource/SuperSourceStages.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceReadings.h"
#include "ui/supersource/SuperSourceStage.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Leaves room for the outline of the target, which takes up the outer 2 pixels of the slot.
constexpr int pad = 3;
constexpr int gap = 10;
constexpr int captionGap = 4;

// The legend under each stage: 12 px at the default text size, growing with the text.
int captionHeight()
{
    return int(std::ceil(TypeScale::shared().scaled(12)));
}

// The space around one stage, outlined in the accent colour while it is the recall target.
class StageSlot : public QWidget {
public:
    StageSlot(bool outlined, QWidget *parent)
        : QWidget(parent)
        , outlined_(outlined)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!outlined_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SystemColors::current(SystemColor::accent), 2));
        // Moved in by half of the pen's width, so the stroke is not cut off at the edge of the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }

private:
    bool outlined_;
};

} // namespace

SuperSourceStages::SuperSourceStages(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stages are at most as high as the window allows: a window of another height asks for
    // another height here, and the slots are placed again.
    connect(new EnvWatcher(this, EnvKey::vtWindowHeight), &EnvWatcher::changed, this, [this] {
        updateGeometry();
        // The widget's own size may stay the same, and then Qt sends no resize event.
        // resizeEvent() reads width() and ignores the event, so a made-up one will do.
        QResizeEvent resize(size(), size());
        resizeEvent(&resize);
    });
    refresh();
}

double SuperSourceStages::maximumHeight() const
{
    return SuperSourceReadings::stageHeight(EnvScope::vtWindowHeight(this));
}

// Fits a 16:9 stage to the tighter of two limits, its share of the width and the allowed height,
// then adds padding and caption. For two stages in a width of 1000 with a caption of 4 + 12, each
// has 990 / 2 - 6 = 489 across, so 275 high; if the height limit allows that, a slot is 495 by
// about 297. If not, the height decides and the width follows from it.
QSizeF SuperSourceStages::slotSize(int width) const
{
    // With no SuperSource the sums are done as for one, which avoids dividing by zero.
    const int n = std::max(shape_.count, 1);
    const double caption = n >= 2 ? captionGap + captionHeight() : 0;
    const double across = (double(width) - gap * (n - 1)) / n - 2 * pad;
    double stageHeight = std::min(maximumHeight() - 2 * pad - caption, across * 9 / 16);
    // Padding and caption can use up all the room; the stage then shrinks to nothing rather than
    // to a negative size.
    stageHeight = std::max(stageHeight, 0.0);
    return {stageHeight * 16 / 9 + 2 * pad, stageHeight + caption + 2 * pad};
}

int SuperSourceStages::heightForWidth(int width) const
{
    return int(std::ceil(slotSize(width).height()));
}

QSize SuperSourceStages::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void SuperSourceStages::refresh()
{
    const Shape shape{workspace_.superSourceCount(), workspace_.superSource(), workspace_.liveMode()};
    // The first call must build even when the workspace matches the default shape, hence the test
    // for empty slots.
    if (shape != shape_ || slots_.isEmpty())
        rebuild(shape);
    for (int n = 0; n < shape_.count; ++n)
        update(n);
}

// Replaces every slot. Deleting a slot deletes the stage, canvas and caption inside it, so all the
// pointers to them are dropped at once. It must not run while one of these widgets is handling an
// event.
void SuperSourceStages::rebuild(const Shape &shape)
{
    qDeleteAll(slots_);
    slots_.clear();
    captions_.clear();
    stages_.clear();
    canvas_ = nullptr;
    // Set before the slots are placed at the end, since slotSize() reads the count from it.
    shape_ = shape;
    const bool several = shape.count >= 2;
    for (int n = 0; n < shape.count; ++n) {
        const bool target = n == shape.target;
        auto *slot = new StageSlot(target && several, this);
        auto *column = new QVBoxLayout(slot);
        column->setContentsMargins(pad, pad, pad, pad);
        column->setSpacing(captionGap);
        if (target && !shape.live) {
            canvas_ = new SuperSourceCanvas(slot);
            canvas_->setAccessibleName(tr("SuperSource %1").arg(n + 1));
            column->addWidget(canvas_, 1);
            wireCanvas();
        } else {
            // Unlike the canvas, a read-only stage and its position in `stages_` depend on the
            // target; update() works out that position.
            auto *stage = new SuperSourceStage(slot);
            stage->setAccessibleDescription(tr("SuperSource %1").arg(n + 1));
            // The stage is watched as well as its slot, so a press is caught before the stage can
            // take it for one of its boxes.
            stage->installEventFilter(this);
            column->addWidget(stage, 1);
            stages_.append(stage);
        }
        if (several) {
            auto *caption = new QLabel(tr("SSRC %1").arg(n + 1), slot);
            vtLegendStyle(caption, target ? std::optional(SystemColor::accent) : std::nullopt);
            caption->setAlignment(Qt::AlignCenter);
            caption->setFixedHeight(captionHeight());
            column->addWidget(caption);
            captions_.append(caption);
        }
        slot->setToolTip(several ? tr("SuperSource %1 — click to make it the recall target").arg(n + 1)
                                 : tr("The switcher's SuperSource"));
        slot->setProperty("superSource", n);
        slot->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        slot->show();
        slots_.append(slot);
    }
    // The size of the row has not changed, so no resize event would come to place the new slots.
    QResizeEvent resize(size(), size());
    resizeEvent(&resize);
    updateGeometry();
}

// Needed after each rebuild that makes a canvas, as the callbacks belong to the canvas. They hold
// the workspace and not this widget, so the workspace must outlive the canvas.
void SuperSourceStages::wireCanvas()
{
    SuperSourceWorkspace *workspace = &workspace_;
    canvas_->onMove = [workspace](int index, qint64 x, qint64 y) { workspace->moveBox(index, x, y); };
    canvas_->onResize = [workspace](int index, qint64 size) { workspace->resizeBox(index, size); };
    canvas_->onSelect = [workspace](int index, bool additive) { workspace->select(index, additive); };
    canvas_->onDragSelect = [workspace](int index) { workspace->dragSelect(index); };
}

// Renews the contents of one stage. The name hides QWidget::update(), so a plain repaint of this
// widget has to be asked for with the class name.
void SuperSourceStages::update(int superSource)
{
    const bool target = superSource == shape_.target;
    const auto &preview = workspace_.preview();
    // A preview replaces the boxes of the target alone; the other stages keep showing their own.
    const QList<SuperSourceBox> boxes = target && preview ? *preview : workspace_.boxes(superSource);
    auto name = [workspace = &workspace_](std::optional<qint64> source) {
        return workspace->sourceName(source);
    };
    if (target && canvas_) {
        SuperSourceCanvas::Input input;
        input.boxes = boxes;
        input.sourceName = name;
        input.border = workspace_.border(superSource);
        input.selection = workspace_.selection();
        input.editing = workspace_.selectedBox();
        input.showsGrid = workspace_.showsGrid();
        input.showsSafeArea = true;
        input.snapping = workspace_.snapping();
        input.editable = workspace_.ready();
        input.animation = workspace_.stageAnimation();
        canvas_->setInput(input);
        return;
    }
    // `stages_` has no entry for the canvas, so stages after it move down by one: with three
    // SuperSources and the second as target, index 2 is at position 1 and index 0 stays at 0. In
    // live mode there is no canvas, and index and position are the same.
    const int position = superSource - (canvas_ && superSource > shape_.target ? 1 : 0);
    if (position < 0 || position >= stages_.size())
        return;
    SuperSourceStage::Drawing drawing;
    drawing.boxes = boxes;
    drawing.detail = SuperSourceStage::Detail::full;
    drawing.sourceName = name;
    drawing.border = workspace_.border(superSource);
    stages_[position]->setDrawing(
        drawing, target ? workspace_.stageAnimation() : std::optional(SuperSourceStageAnimation::resting()));
}

void SuperSourceStages::resizeEvent(QResizeEvent *)
{
    const QSizeF one = slotSize(width());
    const int n = int(slots_.size());
    const double total = one.width() * n + gap * (n - 1);
    // A single slot starts at the left edge, several are centred as a group. Two slots of 495 in a
    // width of 1400 take 1000 with the gap, so they start at 200 and 705.
    double x = n == 1 ? 0 : (width() - total) / 2;
    for (QWidget *slot : slots_) {
        const double w = n == 1 ? std::min(double(width()), one.width()) : one.width();
        slot->setGeometry(QRectF(x, 0, w, one.height()).toRect());
        x += w + gap;
    }
}

bool SuperSourceStages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only slots carry the property, so a press on a stage is followed up through its parents.
        // The test is for validity and not for the value, because 0 is the first SuperSource.
        for (QObject *at = watched; at && at != this; at = at->parent()) {
            if (const QVariant n = at->property("superSource"); n.isValid()) {
                // The stages are rebuilt for the new target: not while one of them is handling this press.
                QMetaObject::invokeMethod(
                    this, [this, n = n.toInt()] { workspace_.setSuperSource(n); }, Qt::QueuedConnection);
                // The press ends here and does not reach the stage or slot it was meant for.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_SuperSourceStages.cpp"
