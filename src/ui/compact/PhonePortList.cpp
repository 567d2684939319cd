#include "ui/compact/PhonePortList.h"

#include "ui/compact/PhonePortRowDelegate.h"
#include "ui/compact/PhonePortRowModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

PhonePortList::PhonePortList(PhonePortRowModel *model, QWidget *parent)
    : QListView(parent)
    , model_(model)
    , delegate_(new PhonePortRowDelegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(false);
    setUniformItemSizes(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Each row keeps its own height; the spacing is part of it, so the model stays the only truth.
    setSpacing(0);
    setViewportMargins(0, 4, 0, 6);
    connect(this, &QListView::clicked, this, &PhonePortList::act);
    connect(model_, &PhonePortRowModel::rowsRestyled, this, [this](const QList<int> &rows) {
        const QRect shown = viewport()->rect();
        for (const int row : rows) {
            const QRect rect = visualRect(model_->index(row));
            if (rect.intersects(shown))
                viewport()->update(rect);
        }
    });
}

bool PhonePortList::press(int port)
{
    const int row = model_->rowOf(port);
    if (row < 0)
        return false;
    act(model_->index(row));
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
        if (!current.isValid() && model_->rowCount() > 0)
            current = model_->index(0);
        act(current);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PhonePortList::setPressed(int row)
{
    const int old = delegate_->pressedRow();
    if (old == row)
        return;
    delegate_->setPressedRow(row);
    if (old >= 0 && old < model_->rowCount())
        update(model_->index(old));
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
    setPressed(-1);
    QListView::mouseReleaseEvent(event);
}

void PhonePortList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Row heights follow the width (names wrap).
    scheduleDelayedItemsLayout();
}
