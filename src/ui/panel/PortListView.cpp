#include "ui/panel/PortListView.h"

#include "control/RouterController.h"
#include "ui/panel/PortListModel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QResizeEvent>

PortListView::PortListView(RouterController &controller, PortListModel &model, QWidget *parent)
    : QListView(parent)
    , controller_(controller)
    , model_(model)
{
    setModel(&model_);
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, &PortListView::rememberPort);
    connect(&model_, &QAbstractItemModel::modelReset, this, &PortListView::returnToPort);
}

void PortListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows are as wide as the view: when a scroll bar comes or goes they are laid out again, or
    // they would stand wider than the view and scroll sideways.
    if (event->oldSize().width() != event->size().width())
        scheduleDelayedItemsLayout();
}

void PortListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        showKeyboardRow(true);
        if (currentIndex().isValid())
            model_.click(currentIndex().row());
        event->accept();
        return;
    }
    if (plain && key == Qt::Key_Escape) {
        // With nothing staged Escape is left to whoever else wants it (a sheet, the window).
        if (!controller_.hasStaging()) {
            event->ignore();
            return;
        }
        controller_.clearPending();
        event->accept();
        return;
    }
    if (!currentIndex().isValid() && model_.rowCount() > 0)
        setCurrentIndex(model_.index(0));
    showKeyboardRow(true);
    QListView::keyPressEvent(event);
}

void PortListView::focusInEvent(QFocusEvent *event)
{
    showKeyboardRow(event->reason() != Qt::MouseFocusReason);
    // The view would otherwise only pick a row at the first arrow; Space must act at once.
    if (!currentIndex().isValid() && model_.rowCount() > 0)
        setCurrentIndex(model_.index(0));
    QListView::focusInEvent(event);
}

void PortListView::mousePressEvent(QMouseEvent *event)
{
    showKeyboardRow(false);
    QListView::mousePressEvent(event);
}

void PortListView::showKeyboardRow(bool shown)
{
    if (keyboardRow_ == shown)
        return;
    keyboardRow_ = shown;
    if (currentIndex().isValid())
        update(currentIndex());
}

void PortListView::rememberPort()
{
    const QModelIndex current = currentIndex();
    heldPort_ = current.isValid() && current.row() < model_.ports().size()
        ? std::optional<int>(model_.ports().at(current.row()).index)
        : std::nullopt;
}

void PortListView::returnToPort()
{
    const auto port = std::exchange(heldPort_, std::nullopt);
    if (!port)
        return;
    const QList<Port> &ports = model_.ports();
    for (int row = 0; row < ports.size(); ++row) {
        if (ports[row].index == *port) {
            setCurrentIndex(model_.index(row));
            return;
        }
    }
}

#include "moc_PortListView.cpp"
