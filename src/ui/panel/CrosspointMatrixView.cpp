/*
 * Shows a router's sources as columns and destinations as rows of a scrolled grid, and turns
 * clicks, keys and menus into controller calls. Controller changes come back through refresh(),
 * where the model reports how much changed: a change of rows repaints only the parts that differ,
 * anything else the whole viewport. paintEvent() notes the rows it drew, and that note is what the
 * next change is compared with. Pointer input becomes a Hit first, and a click and the keyboard
 * then share activate(). Painting and hit testing use the same model geometry and scroll offset,
 * so both must change together.
 */
#include "ui/panel/CrosspointMatrixView.h"

#include "control/RouterController.h"
#include "core/ClockTimer.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRing.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/Prefs.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/panel/MatrixAccessible.h"
#include "ui/panel/PanelPrefs.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QString cellSizeKey = QStringLiteral("matrixCellSize");

// The row or column of a pitch band under a coordinate, when it lies on a cell, not a gap.
std::optional<int> bandAt(double offset, double cell, double step, qsizetype count)
{
    // The negated tests also turn away NaN, and a zero step would divide by zero below.
    if (!(offset >= 0) || !(step > 0))
        return std::nullopt;
    // With cell 44 and step 48, offset 100 gives index 2 with 4 left over, so band 2; offset 94
    // gives index 1 with 46 left over, which is past the cell and in the gap. The range check is
    // done in double, before the cast, so a huge offset cannot overflow int.
    const double index = std::trunc(offset / step);
    if (index >= double(count) || offset - index * step > cell)
        return std::nullopt;
    return int(index);
}

} // namespace

CrosspointMatrixView::CrosspointMatrixView(RouterController &controller, QWidget *parent)
    : QAbstractScrollArea(parent)
    , controller_(controller)
    , hover_(new MatrixHoverModel(this))
    , viewportModel_(new MatrixViewportModel(this))
    , singleClick_(new ClockTimer(this))
    , sizeMotion_(new QVariantAnimation(this))
    , connectMotion_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("crosspointMatrix"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held and the crosshair would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so the painter has to cover every pixel
    // it is asked to redraw.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    singleClick_->setSingleShot(true);
    // A static initialiser runs once, so the factory is installed a single time however many views
    // are made.
    static const bool accessible = (QAccessible::installFactory(MatrixAccessible::factory), true);
    Q_UNUSED(accessible);

    // The destination is taken out of the member before the controller is called, so nothing that
    // runs during the call finds it still waiting.
    connect(singleClick_, &ClockTimer::timeout, this, [this] {
        // The double-click interval passed without a second click: a single click stages.
        if (const auto destination = std::exchange(singleClickDestination_, std::nullopt))
            controller_.selectDestination(*destination);
    });
    connect(&controller_, &RouterController::changed, this, &CrosspointMatrixView::refresh);
    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &key) {
        if (key == cellSizeKey)
            resizeCells();
        else if (key == PanelPrefs::signalStatusKey)
            refresh();
    });
    // Set directly, so the first show has its final size and only later changes of the preference
    // spring.
    cellSize_ = preferredCellSize();
    connect(sizeMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant &size) {
        cellSize_ = size.toDouble();
        refresh();
    });
    // Runs from 0 to 1 as the share of the fade that is done; each tick repaints just the fading
    // cells.
    connectMotion_->setStartValue(0.0);
    connectMotion_->setEndValue(1.0);
    connect(connectMotion_, &QVariantAnimation::valueChanged, this, [this] {
        for (const auto &cell : std::as_const(fades_))
            viewport()->update(cellRect(cell.column, cell.row).toAlignedRect());
    });
    // Sent only when the animation reaches its end. stop() does not send it, which is why
    // refresh() empties the list itself.
    connect(connectMotion_, &QVariantAnimation::finished, this, [this] { fades_.clear(); });
    connect(hover_, &MatrixHoverModel::hoverChanged, this, &CrosspointMatrixView::hoverMoved);
    // The height at the bottom that the floating control bar covers. It enters the content size,
    // so a new value needs new scroll ranges.
    auto *clearance = new EnvWatcher(this, EnvKey::controlBarClearance);
    connect(clearance, &EnvWatcher::changed, this, [this](const QVariant &value) {
        bottomClearance_ = value.toDouble();
        updateScrollBars();
    });
    bottomClearance_ = clearance->value().toDouble();
    followAppearance(this, [this] {
        painter_.forgetTexts();
        refresh();
    });
}

CrosspointMatrixView::~CrosspointMatrixView() = default;

double CrosspointMatrixView::preferredCellSize()
{
    // 44 when nothing is stored; a stored 100 gives 68 and a stored 10 gives 30.
    return std::clamp(Prefs::shared().number(cellSizeKey, 44), 30.0, 68.0);
}

// Springs the drawn cell size to the preferred one. Each tick writes cellSize_ and calls
// refresh(), so geometry, scroll ranges and hit testing follow the size in between.
void CrosspointMatrixView::resizeCells()
{
    const double target = preferredCellSize();
    // Already on the way to this size: a restart would make the spring begin anew.
    if (target == sizeMotion_->endValue() && sizeMotion_->state() == QAbstractAnimation::Running)
        return;
    sizeMotion_->stop();
    if (target == cellSize_)
        return;
    // Starts from the size drawn now, not from the old target: a spring from 44 to 60 that is
    // redirected to 30 while at 52 runs from 52 to 30 without a jump.
    sizeMotion_->setStartValue(cellSize_);
    sizeMotion_->setEndValue(target);
    SpringEasing::start(*sizeMotion_, 0.5, 0.85);
}

// Brings the model up to date with the controller, the preferences and the colour scheme, then
// repaints as little as the kind of change allows.
void CrosspointMatrixView::refresh()
{
    showSignalStatus_ = Prefs::shared().flag(PanelPrefs::signalStatusKey, true);
    // Read before update(), which may change it.
    const bool wasLive = model_.isLive();
    const auto change = model_.update(controller_, cellSize_, showSignalStatus_, DesignEnv::current().scheme);
    if (change == MatrixModel::Change::rows) {
        repaintChangedRows();
        return;
    }
    // Hover and fades name cells by column and row, which may mean other crosspoints in the new
    // layout, so both are dropped. The next pointer move sets the hover again.
    hover_->setHover(std::nullopt);
    connectMotion_->stop();
    fades_.clear();
    updateScrollBars();
    viewport()->update();
    // Assistive technology hears of a new grid only in these cases; other layout changes are just
    // repainted.
    if (wasLive != model_.isLive() || change == MatrixModel::Change::all)
        MatrixAccessible::gridChanged(this);
}

// Compares the model with the rows last painted and repaints the differences. Rows outside that
// block need nothing, because scrolling them into view paints them from the model.
void CrosspointMatrixView::repaintChangedRows()
{
    const MatrixMetrics::Block &block = paintedBlock_;
    // Nothing has been painted that could be compared.
    if (paintedRows_.empty() || model_.geometry().rows == 0)
        return;
    QRegion dirty;
    QList<MatrixPainter::CellFade> changed;
    const double cellsRight = viewport()->width();
    for (int row = block.firstRow; row <= block.lastRow && row < model_.geometry().rows; ++row) {
        // The list starts at the first painted row: with firstRow 5, row 7 is entry 2.
        MatrixRow &painted = paintedRows_[size_t(row - block.firstRow)];
        const MatrixRow now = model_.row(row);
        if (now == painted)
            continue;
        const QRectF header = destinationHeaderRect(row);
        dirty += header.toAlignedRect();
        // A lock or a staged destination changes the look of the whole row, so the strip from the
        // header to the right edge is repainted. The strip is wider than what is left of the
        // viewport; update() clips it.
        if (now.locked != painted.locked || now.pendingDestination != painted.pendingDestination) {
            dirty += QRectF(model_.geometry().destWidth, header.top(), cellsRight, header.height())
                         .toAlignedRect();
        } else if (now.routed != painted.routed) {
            // A route that moved from column 3 to column 7 touches those two cells only. No route,
            // or a source that has no column, adds nothing.
            for (const auto source : {painted.routed, now.routed}) {
                if (const auto column = source ? model_.columnOf(*source) : std::nullopt)
                    dirty += cellRect(*column, row).toAlignedRect();
            }
        }
        // Kept apart from the branches above, since a row can change its lock and its route at
        // once and the cells should fade in that case too.
        if (now.routed != painted.routed) {
            for (const auto source : {painted.routed, now.routed}) {
                if (const auto column = source ? model_.columnOf(*source) : std::nullopt)
                    changed.append({row, *column});
            }
        }
        // update() only schedules a paint. Were the note left as it was, another change arriving
        // before that paint would find this row different again and list its cells for a second
        // fade.
        painted = now;
    }
    if (!changed.isEmpty())
        fadeCells(changed);
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

// There is one animation for all fades, so a new batch replaces the one still running.
void CrosspointMatrixView::fadeCells(const QList<MatrixPainter::CellFade> &cells)
{
    // The cells of the old batch leave the list and from now on are drawn finished; without this
    // repaint they would stay half faded on screen.
    for (const auto &cell : std::as_const(fades_))
        viewport()->update(cellRect(cell.column, cell.row).toAlignedRect());
    fades_ = cells;
    SpringEasing::start(*connectMotion_, connectResponse, connectDamping);
}

// How far a cell's fade has come; 1 for a cell that is not fading.
double CrosspointMatrixView::connectProgress(int column, int row) const
{
    // CellFade takes the row first, the reverse of this method's parameters.
    if (connectMotion_->state() != QAbstractAnimation::Running ||
        !fades_.contains(MatrixPainter::CellFade{row, column}))
        return 1;
    // A spring curve can run past 1 before it settles.
    return std::clamp(connectMotion_->currentValue().toDouble(), 0.0, 1.0);
}

QSizeF CrosspointMatrixView::contentSize() const
{
    return model_.contentSize(bottomClearance_);
}

QPointF CrosspointMatrixView::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CrosspointMatrixView::updateScrollBars()
{
    const QSizeF content = contentSize();
    const QSize view = viewport()->size();
    // Content 1000.4 wide in a view of 800 gives a range of 0 to 201; rounding up keeps the last
    // fraction of a pixel in reach. Content smaller than the view gives 0 and no scrolling.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.width())) - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content.height())) - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    // A resize changes the visible rect even when neither scroll value moves, so
    // scrollContentsBy() alone would not report it.
    publishViewport();
}

void CrosspointMatrixView::publishViewport()
{
    viewportModel_->setVisibleRect(QRectF(scrollOffset(), QSizeF(viewport()->size())));
}

void CrosspointMatrixView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Repaints everything instead of shifting the pixels: the headers are pinned, and a shift would
// drag them along.
void CrosspointMatrixView::scrollContentsBy(int, int)
{
    publishViewport();
    viewport()->update();
}

void CrosspointMatrixView::paintEvent(QPaintEvent *event)
{
    lastPaintRegion_ = event->region();
    QPainter painter(viewport());
    MatrixPainter::Frame frame;
    frame.model = &model_;
    frame.hover = hover_;
    frame.scroll = scrollOffset();
    frame.viewport = viewport()->size();
    frame.dirty = event->rect();
    frame.bottomClearance = bottomClearance_;
    frame.pixelRatio = viewport()->devicePixelRatioF();
    // The list is handed over only while the spring runs; after that the cells are drawn in their
    // final look.
    if (connectMotion_->state() == QAbstractAnimation::Running && !fades_.isEmpty()) {
        frame.fades = &fades_;
        frame.fadeProgress = std::clamp(connectMotion_->currentValue().toDouble(), 0.0, 1.0);
    }
    // Kept with paintedRows_: the rows below are stored in the order of this block, and
    // repaintChangedRows() relies on one entry for each of its rows.
    paintedBlock_ = painter_.paint(painter, frame);
    paintCursor(painter);
    // What the rows in view now show, for the next change to compare with.
    paintedRows_.clear();
    if (model_.geometry().rows > 0) {
        for (int row = paintedBlock_.firstRow; row <= paintedBlock_.lastRow; ++row)
            paintedRows_.push_back(model_.row(row));
    }
}

// This and the three methods below give rects in viewport coordinates with the scroll applied,
// from the painter's own functions, so what is clicked or repainted is what was drawn.
QRectF CrosspointMatrixView::cellRect(int column, int row) const
{
    return MatrixPainter::cellRect(model_, scrollOffset(), column, row);
}

QRectF CrosspointMatrixView::destinationHeaderRect(int row) const
{
    return MatrixPainter::destinationHeaderRect(model_, scrollOffset(), row);
}

QRectF CrosspointMatrixView::lockButtonRect(int row) const
{
    return MatrixPainter::lockButtonRect(model_, scrollOffset(), row);
}

QRectF CrosspointMatrixView::sourceHeaderRect(int column) const
{
    return MatrixPainter::sourceHeaderRect(model_, scrollOffset(), column);
}

// Finds what lies under a viewport point. The headers are tested before the cells because they are
// pinned and cover cells scrolled beneath them. The corner where they meet and the gaps between
// cells give no hit; an axis that does not apply is -1.
CrosspointMatrixView::Hit CrosspointMatrixView::hitAt(const QPointF &point) const
{
    const MatrixGeometry &g = model_.geometry();
    const QPointF content = point + scrollOffset() - g.gridOrigin();
    if (point.y() < g.headerHeight) {
        if (point.x() < g.destWidth)
            return {};
        if (const auto column = bandAt(content.x(), g.cell, g.pitch(), g.columns))
            return {Hit::Kind::sourceHeader, *column, -1};
        return {};
    }
    if (point.x() < g.destWidth) {
        const auto row = bandAt(content.y(), g.cell, g.pitch(), g.rows);
        if (!row)
            return {};
        // The lock button lies within the destination header, so it has to be told apart here.
        const bool lock = lockButtonRect(*row).contains(point);
        return {lock ? Hit::Kind::lockButton : Hit::Kind::destinationHeader, -1, *row};
    }
    if (const auto cell = MatrixMetrics::cellAt(content, g.cell, g.columns, g.rows))
        return {Hit::Kind::cell, cell->column, cell->row};
    return {};
}

void CrosspointMatrixView::mouseMoveEvent(QMouseEvent *event)
{
    const MatrixGeometry &g = model_.geometry();
    const QPointF point = event->position();
    // The pinned headers cover the content; a pointer over them hovers no crosspoint.
    if (point.x() < g.destWidth || point.y() < g.headerHeight)
        hover_->setHover(std::nullopt);
    else
        hover_->setHover(g.hover(point + scrollOffset()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

// Handles what the move events cannot tell: the pointer leaving the viewport, which would
// otherwise leave the crosshair standing, and the request for a tooltip. Where there is no text, a
// tooltip still showing from elsewhere is hidden.
bool CrosspointMatrixView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        hover_->setHover(std::nullopt);
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = helpText(hitAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Uses the hit's indices unchecked, so the hit has to be a fresh one from hitAt(), with the model
// unchanged since.
QString CrosspointMatrixView::helpText(const Hit &hit) const
{
    switch (hit.kind) {
    case Hit::Kind::sourceHeader:
        return signalHelp(model_.sources()[hit.column]);
    case Hit::Kind::destinationHeader: {
        // What the header had to cut comes first, whole.
        QStringList lines = MatrixPainter::cutDestinationTexts(model_, hit.row);
        lines << tr("Double-click to rename");
        if (model_.row(hit.row).muted)
            lines << tr("Muted at the router — routed, but sending black");
        return lines.join(QLatin1Char('\n'));
    }
    case Hit::Kind::lockButton: {
        const MatrixRow row = model_.row(hit.row);
        if (!row.locked)
            return tr("Lock this destination");
        return row.lockedByOther ? tr("Locked elsewhere — tap to force unlock")
                                 : tr("Locked by you — tap to unlock");
    }
    case Hit::Kind::cell:
    case Hit::Kind::none:
        break;
    }
    return {};
}

// The part of the viewport that the two crosshair bands of this hover cover: moved from content to
// viewport coordinates and cropped to the view. Empty without a hover.
QRegion CrosspointMatrixView::bandsRegion(const std::optional<MatrixHover> &hover) const
{
    const auto bands = MatrixCrosshairLayer::bands(hover, model_.geometry(), model_.gridSize());
    if (!bands)
        return {};
    const QRectF view(QPointF(0, 0), QSizeF(viewport()->size()));
    const QPointF shift = -scrollOffset();
    QRegion region;
    region += (bands->first.translated(shift) & view).toAlignedRect();
    region += (bands->second.translated(shift) & view).toAlignedRect();
    return region;
}

// When the signal arrives the hover model already holds the new cell. shownHover_ remembers the
// previous one, so that the old bands can be erased as well as the new ones drawn.
void CrosspointMatrixView::hoverMoved()
{
    QRegion dirty = bandsRegion(shownHover_);
    shownHover_ = hover_->hover();
    dirty += bandsRegion(shownHover_);
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

// Only notes what was pressed; the action waits for the release. A press of another button clears
// the note, so its release does nothing.
void CrosspointMatrixView::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    // Comes before the cursor moves, because the repaint that erases the ring is aimed at the cell
    // cursor_ names at that moment.
    showKeyboardCursor(false);
    // The keyboard carries on from the crosspoint last clicked.
    if (pressed_.kind == Hit::Kind::cell)
        cursor_ = {pressed_.column, pressed_.row};
    event->accept();
}

// Acts only when the release lands on the same target as the press, so sliding off before letting
// go cancels the click.
void CrosspointMatrixView::mouseReleaseEvent(QMouseEvent *event)
{
    const Hit pressed = std::exchange(pressed_, Hit{});
    if (event->button() == Qt::LeftButton && pressed.kind != Hit::Kind::none &&
        hitAt(event->position()) == pressed)
        activate(pressed);
    event->accept();
}

// Qt sends this in place of the second press, and a release still follows. With pressed_ empty
// that release does nothing, so a header that opens a rename is not staged by it.
void CrosspointMatrixView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position());
    pressed_ = {};
    if (hit.kind == Hit::Kind::destinationHeader) {
        // The pending single click is dropped: a double click renames without staging.
        singleClick_->stop();
        singleClickDestination_.reset();
        startRename(PortKind::destination, model_.destinations()[hit.row].index);
    } else if (hit.kind == Hit::Kind::sourceHeader) {
        startRename(PortKind::source, model_.sources()[hit.column].index);
    } else if (hit.kind != Hit::Kind::none) {
        pressed_ = hit; // a cell or a lock acts on every click, the second one included
    }
}

// A hit holds positions in the grid, while the controller wants port indices, so each position is
// looked up in the model's lists.
void CrosspointMatrixView::activate(const Hit &hit)
{
    switch (hit.kind) {
    case Hit::Kind::cell:
        controller_.selectCrosspoint(model_.sources()[hit.column].index,
                                     model_.destinations()[hit.row].index);
        break;
    case Hit::Kind::destinationHeader:
        stageDestinationLater(model_.destinations()[hit.row].index);
        break;
    case Hit::Kind::lockButton:
        pressLock(model_.destinations()[hit.row].index);
        break;
    case Hit::Kind::sourceHeader:
    case Hit::Kind::none:
        break;
    }
}

// Holds the click back for the double-click interval, as it may be the first half of a rename.
void CrosspointMatrixView::stageDestinationLater(int destination)
{
    singleClickDestination_ = destination;
    singleClick_->start(QApplication::doubleClickInterval());
}

// Locking happens at once. A destination that is already locked, by whomever, is only reported
// through the signal, and the lock stays until the receiver acts.
void CrosspointMatrixView::pressLock(int destination)
{
    if (!controller_.state().isLocked(destination))
        controller_.toggleLock(destination);
    else
        Q_EMIT unlockRequested(destination);
}

// Sets the draft before the target, so the text is already in place when the target changes. A
// port that is no longer in the list starts with an empty draft.
void CrosspointMatrixView::startRename(PortKind kind, int index)
{
    const QList<Port> &ports =
        kind == PortKind::source ? controller_.state().sources : controller_.state().destinations;
    const Port *port = RouterState::findPort(index, ports);
    controller_.setRenameDraft(port ? port->label : QString());
    controller_.setRenameTarget(PortRef{kind, index});
}

// Stages this source for each destination now staged. The destinations of a pending take win over
// a single pending one; with neither, nothing happens. They are gathered before the loop because
// selectCrosspoint() changes the staging they are read from.
void CrosspointMatrixView::routeToSelectedDestination(int source)
{
    if (controller_.takeMode() != TakeMode::confirm)
        return;
    QList<int> targets;
    if (const auto take = controller_.pendingTake())
        targets = take->destinations;
    else if (const auto destination = controller_.pendingDestination())
        targets = {*destination};
    // Each crosspoint stages again, so the last target is left staged with this source, ready
    // for Take.
    for (const int destination : std::as_const(targets))
        controller_.selectCrosspoint(source, destination);
}

// The cursor's cell, clamped when read rather than when the grid shrinks: a cursor on row 12 of a
// grid cut to 8 rows reads as row 7, and as row 12 again once the grid has grown back. Empty when
// the grid has no cells, so callers must check before they dereference it.
std::optional<MatrixHover> CrosspointMatrixView::keyboardCell() const
{
    const MatrixGeometry &g = model_.geometry();
    if (g.columns == 0 || g.rows == 0)
        return std::nullopt;
    return MatrixHover{std::clamp<qint64>(cursor_.column, 0, g.columns - 1),
                       std::clamp<qint64>(cursor_.row, 0, g.rows - 1)};
}

void CrosspointMatrixView::keyPressEvent(QKeyEvent *event)
{
    const auto cell = keyboardCell();
    // Keys of the number pad carry KeypadModifier and count as plain ones. With another modifier,
    // or in an empty grid, the key goes to the base class.
    if (!cell || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        showKeyboardCursor(true);
        activate({Hit::Kind::cell, int(cell->column), int(cell->row)});
    } else if (key == Qt::Key_Escape) {
        // With nothing staged Escape is left to whoever else wants it.
        if (!controller_.hasStaging()) {
            // An ignored key event is passed on to the parent widget.
            event->ignore();
            return;
        }
        controller_.clearPending();
    } else if (!moveCursorBy(key)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Moves the cursor for a navigation key; false means the key is not one of them. At the edge of
// the grid it still returns true, so the base class does not scroll on that key. The grid must
// have cells, which keyPressEvent() checks.
bool CrosspointMatrixView::moveCursorBy(int key)
{
    const MatrixGeometry &g = model_.geometry();
    MatrixHover to = *keyboardCell();
    // The whole rows that fit below the header: a height of 500, a header of 100 and a pitch of 48
    // give 8. At least 1, so the key still moves the cursor in a very low view.
    const qint64 page = std::max<qint64>(1, qint64((viewport()->height() - g.headerHeight) / g.pitch()));
    switch (key) {
    case Qt::Key_Left:
        --to.column;
        break;
    case Qt::Key_Right:
        ++to.column;
        break;
    case Qt::Key_Up:
        --to.row;
        break;
    case Qt::Key_Down:
        ++to.row;
        break;
    case Qt::Key_Home:
        to.column = 0;
        break;
    case Qt::Key_End:
        to.column = g.columns - 1;
        break;
    case Qt::Key_PageUp:
        to.row -= page;
        break;
    case Qt::Key_PageDown:
        to.row += page;
        break;
    default:
        return false;
    }
    // Page Up from row 3 with a page of 8 gives -5, which becomes row 0.
    moveCursorTo(
        {std::clamp<qint64>(to.column, 0, g.columns - 1), std::clamp<qint64>(to.row, 0, g.rows - 1)});
    return true;
}

void CrosspointMatrixView::moveCursorTo(MatrixHover cell)
{
    showKeyboardCursor(true);
    if (cell != *keyboardCell()) {
        // updateCursorCell() repaints the cell cursor_ names, so it runs once before the change to
        // erase the ring and once after it to draw the new one.
        updateCursorCell();
        cursor_ = cell;
        updateCursorCell();
        MatrixAccessible::cursorMoved(this);
    }
    // Also done when the cell stays the same, as the view may have been scrolled away from it.
    scrollToCursor();
}

// Scrolls just far enough to uncover the cursor's cell with a margin of 4 for its ring. The lower
// limit keeps room for one cell below the header even if the control bar covers more than that.
// The left and top edges are tested first, so they win when the cell does not fit.
void CrosspointMatrixView::scrollToCursor()
{
    const MatrixGeometry &g = model_.geometry();
    const QRectF cell =
        cellRect(int(keyboardCell()->column), int(keyboardCell()->row)).adjusted(-4, -4, 4, 4);
    // The pinned headers cover the top and left; the floating control bar the bottom.
    const double bottom = std::max(g.headerHeight + cell.height(), viewport()->height() - bottomClearance_);
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (cell.left() < g.destWidth)
        h->setValue(h->value() - int(std::ceil(g.destWidth - cell.left())));
    else if (cell.right() > viewport()->width())
        h->setValue(h->value() + int(std::ceil(cell.right() - viewport()->width())));
    // With a header of 100 and a top edge at 70 the view scrolls back by 30. Rounding up leaves no
    // fraction of the cell covered.
    if (cell.top() < g.headerHeight)
        v->setValue(v->value() - int(std::ceil(g.headerHeight - cell.top())));
    else if (cell.bottom() > bottom)
        v->setValue(v->value() + int(std::ceil(cell.bottom() - bottom)));
}

void CrosspointMatrixView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus gained by a click shows no ring; by Tab or any other way it does.
    showKeyboardCursor(event->reason() != Qt::MouseFocusReason);
    // showKeyboardCursor() repaints only when its flag flips, and the flag may already have been
    // set when focus returns.
    updateCursorCell();
    MatrixAccessible::cursorMoved(this);
}

void CrosspointMatrixView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The flag itself is kept; only the cell is drawn again.
    updateCursorCell();
}

void CrosspointMatrixView::showKeyboardCursor(bool shown)
{
    if (std::exchange(keyboardCursor_, shown) != shown)
        updateCursorCell();
}

// The margin of 4 has to cover the ring, which is drawn 3 outside the cell; a smaller one would
// leave traces of it behind.
void CrosspointMatrixView::updateCursorCell()
{
    if (const auto cell = keyboardCell())
        viewport()->update(
            cellRect(int(cell->column), int(cell->row)).adjusted(-4, -4, 4, 4).toAlignedRect());
}

void CrosspointMatrixView::paintCursor(QPainter &painter)
{
    if (!showsKeyboardCell())
        return;
    const MatrixGeometry &g = model_.geometry();
    // The area right of and below the pinned headers. Clipping to it keeps the ring off them when
    // its cell is partly scrolled underneath.
    const QRectF grid(g.destWidth, g.headerHeight, viewport()->width() - g.destWidth,
                      viewport()->height() - g.headerHeight);
    // The focus ring around the cell, in the gap, where nothing else is the accent; on the cell's
    // edge, a line in the text colour parts it from a routed cell, whose tint may be the ring's own
    // colour and would swallow a ring drawn over it.
    constexpr double outset = 3;
    constexpr double edge = 1.5;
    const DesignEnv env = DesignEnv::current();
    const QRectF cell = cellRect(int(keyboardCell()->column), int(keyboardCell()->row));
    painter.save();
    painter.setClipRect(grid, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(env.color(SystemColor::label, 0.85), edge));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving in by half its width, 0.75, keeps the whole line
    // inside the cell. The radius shrinks by the same amount to stay parallel to the corner.
    const double inset = edge / 2;
    painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), MatrixMetrics::cornerRadius - inset,
                            MatrixMetrics::cornerRadius - inset);
    FocusRing::paint(painter, cell.adjusted(-outset, -outset, outset, outset),
                     MatrixMetrics::cornerRadius + outset, env);
    painter.restore();
}

// The tooltip of a source header, also used as the first line of its menu. With the signal status
// switched off, or no status for this input, it falls back to the rename hint.
QString CrosspointMatrixView::signalHelp(const Port &source) const
{
    const auto &status = controller_.state().inputStatus;
    const auto found = status.constFind(source.index);
    if (!showSignalStatus_ || found == status.cend())
        return tr("Double-click to rename");
    if (!found->present)
        return tr("No signal");
    if (!found->format)
        return tr("Signal present");
    return tr("Signal: ") + *found->format;
}

// Builds the menu for a header or a lock button; null for a cell or a gap. The actions capture the
// port index by value and not the grid position, since the model can change while the menu is
// open.
QMenu *CrosspointMatrixView::contextMenu(const Hit &hit)
{
    if (hit.kind == Hit::Kind::sourceHeader) {
        const Port source = model_.sources()[hit.column];
        auto *menu = new QMenu(this);
        if (showSignalStatus_ && controller_.state().inputStatus.contains(source.index)) {
            // A disabled action serves as a line of text.
            menu->addAction(signalHelp(source))->setEnabled(false);
            menu->addSeparator();
        }
        menu->addAction(SymbolIcon::icon(QStringLiteral("arrow.triangle.branch")), tr("Show Destinations…"),
                        this, [this, index = source.index] { Q_EMIT inspectSourceRequested(index); });
        menu->addSeparator();
        menu->addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Rename Source…"), this,
                        [this, index = source.index] { startRename(PortKind::source, index); });
        return menu;
    }
    if (hit.kind != Hit::Kind::destinationHeader && hit.kind != Hit::Kind::lockButton)
        return nullptr;
    const int index = model_.destinations()[hit.row].index;
    auto *menu = new QMenu(this);
    menu->addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Rename Destination…"), this,
                    [this, index] { startRename(PortKind::destination, index); });
    const RouterState &state = controller_.state();
    // Tested before isLocked(), so that a lock held elsewhere gets its own item, marked as
    // destructive.
    if (state.isLockedByOther(index)) {
        vtDestructiveAction(menu->addAction(
            SymbolIcon::icon(QStringLiteral("lock.trianglebadge.exclamationmark")),
            tr("Force Unlock — locked elsewhere"), this, [this, index] { Q_EMIT unlockRequested(index); }));
    } else if (state.isLocked(index)) {
        menu->addAction(SymbolIcon::icon(QStringLiteral("lock.open")), tr("Unlock"), this,
                        [this, index] { pressLock(index); });
    } else {
        menu->addAction(SymbolIcon::icon(QStringLiteral("lock")), tr("Lock"), this,
                        [this, index] { pressLock(index); });
    }
    return menu;
}

void CrosspointMatrixView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = contextMenu(hitAt(viewport()->mapFrom(this, event->pos())));
    if (!menu)
        return;
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each one
    // would live on as a child of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_CrosspointMatrixView.cpp"
