/*
 * Shows the model's rows as painted items and turns clicks and keys into a call of the row's own
 * action. Changes from the model go to the motion object as an old look and a new one under the
 * row's key, and its frames come back as repaints of the keys that moved. Model changes, resets,
 * scrolling and showing each judge anew whether a sending row is on screen, which decides if the
 * spinner runs.
 */
#include "ui/compact/PhonePortList.h"

#include "ui/compact/PhonePortRowDelegate.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRowMotion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>

PhonePortList::PhonePortList(PhonePortRowModel *model, QWidget *parent)
    : QListView(parent)
    , model_(model)
    , motion_(new PhoneRowMotion(this))
    , delegate_(new PhonePortRowDelegate(*motion_, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(false);
    // Heights differ from row to row, since names wrap and some rows carry more lines, so one
    // measured row cannot stand for the rest.
    setUniformItemSizes(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Each row keeps its own height; the spacing is part of it, so the model stays the only truth.
    setSpacing(0);
    setViewportMargins(0, 4, 0, 6);
    connect(this, &QListView::clicked, this, &PhonePortList::act);
    connect(model_, &PhonePortRowModel::rowsRestyled, this, [this](const QList<int> &rows) {
        // Both rectangles are in viewport coordinates, so a row scrolled out of view fails the
        // test and costs no repaint.
        const QRect shown = viewport()->rect();
        for (const int row : rows) {
            const QRect rect = visualRect(model_->index(row));
            if (rect.intersects(shown))
                viewport()->update(rect);
        }
    });
    // Rows on screen move from their old look; those off screen just change.
    connect(model_, &PhonePortRowModel::rowsChanged, this,
            [this](const QList<PhonePortRowModel::Change> &changes) {
                const auto [first, last] = shownRows();
                for (const auto &change : changes) {
                    if (change.row >= first && change.row <= last)
                        motion_->restyle(model_->keyAt(change.row), change.before, model_->rowAt(change.row));
                }
                // The change may have started or ended a sending on screen.
                followSpinners();
            });
    connect(model_, &QAbstractItemModel::modelReset, this, &PhonePortList::followSpinners);
    connect(motion_, &PhoneRowMotion::frame, this, &PhonePortList::repaintKeys);
    connect(motion_, &PhoneRowMotion::spun, this, [this] {
        const auto [first, last] = shownRows();
        for (int row = first; row <= last; ++row) {
            if (model_->rowAt(row).sending)
                update(model_->index(row));
        }
    });
}

// Probes the top and bottom pixels at mid width instead of walking the rows. A probe that hits
// nothing falls back to the end of the list: three rows in a tall viewport leave the bottom point
// empty, so the result is 0 to 2. An empty model gives 0 to -1, over which the callers' loops run
// zero times.
std::pair<int, int> PhonePortList::shownRows() const
{
    const int count = model_->rowCount();
    if (count == 0)
        return {0, -1};
    const int x = viewport()->width() / 2;
    const QModelIndex top = indexAt(QPoint(x, 0));
    const QModelIndex bottom = indexAt(QPoint(x, viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : count - 1};
}

void PhonePortList::repaintKeys(const QList<int> &keys)
{
    // Walking the rows on screen and looking each key up keeps the cost of a frame down to what is
    // visible, however long the list is.
    const QSet<int> moved(keys.begin(), keys.end());
    const auto [first, last] = shownRows();
    for (int row = first; row <= last; ++row) {
        if (moved.contains(model_->keyAt(row)))
            update(model_->index(row));
    }
}

void PhonePortList::followSpinners()
{
    bool sending = false;
    // `anySending` is asked before the rows on screen are searched, so a list with nothing in
    // flight skips the search.
    if (isVisible() && model_->anySending()) {
        const auto [first, last] = shownRows();
        for (int row = first; row <= last && !sending; ++row)
            sending = model_->rowAt(row).sending;
    }
    motion_->setSpinning(sending);
}

bool PhonePortList::press(int port)
{
    const int row = model_->rowOf(port);
    if (row < 0)
        return false;
    act(model_->index(row));
    // True says that the port is listed, even when its row has no action to call.
    return true;
}

void PhonePortList::centreOn(int port)
{
    const int row = model_->rowOf(port);
    if (row >= 0)
        scrollTo(model_->index(row), QAbstractItemView::PositionAtCenter);
}

void PhonePortList::act(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= model_->rowCount())
        return;
    // The action may rebuild the model; it runs on a copy.
    const auto action = model_->rowAt(index.row()).action;
    if (action)
        action();
}

void PhonePortList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        QModelIndex current = currentIndex();
        // With no current row the first one acts. An empty list leaves the index invalid, which
        // `act` ignores.
        if (!current.isValid() && model_->rowCount() > 0)
            current = model_->index(0);
        act(current);
        // Accepted even when nothing was called, so the key does not travel on to a parent widget.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PhonePortList::setPressed(int row)
{
    // The press is held by key, not by row number, so a model rebuilt between press and release
    // still finds the old row to repaint, or skips it when it is gone. -1 stands for no press.
    const int key = row >= 0 && row < model_->rowCount() ? model_->keyAt(row) : -1;
    const int old = motion_->pressed();
    if (old == key)
        return;
    motion_->setPressed(key);
    if (const int oldRow = old >= 0 ? model_->rowOf(old) : -1; oldRow >= 0)
        update(model_->index(oldRow));
    if (row >= 0)
        update(model_->index(row));
}

void PhonePortList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setPressed(index.isValid() ? index.row() : -1);
    QListView::mousePressEvent(event);
}

void PhonePortList::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base class runs, since that emits `clicked` and the action behind it may
    // change the rows.
    setPressed(-1);
    QListView::mouseReleaseEvent(event);
}

void PhonePortList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights follow the width (names wrap).
    scheduleDelayedItemsLayout();
}

void PhonePortList::scrollContentsBy(int dx, int dy)
{
    // The base class moves the content first; `followSpinners` then sees the rows at their new
    // places.
    QListView::scrollContentsBy(dx, dy);
    followSpinners();
}

void PhonePortList::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    followSpinners();
}

void PhonePortList::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    motion_->setSpinning(false);
}

#include "moc_PhonePortList.cpp"
