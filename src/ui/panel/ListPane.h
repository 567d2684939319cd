#pragma once

#include "core/Port.h"
#include "ui/panel/PortListView.h"

#include <QWidget>

#include <utility>

class PaneHeader;
class PortListModel;
class QMenu;
class RouterController;
class SelectableRowDelegate;

// One pane of the list layout: its header over a divider over the scrolling rows, in a rounded
// ground. The sources pane is green, the destinations pane orange with the selection buttons.
class ListPane : public QWidget {
    Q_OBJECT
public:
    ListPane(RouterController &controller, PortKind side, QWidget *parent = nullptr);

    PaneHeader &header() const { return *header_; }
    PortListView &list() const { return *list_; }
    PortListModel &model() const { return *model_; }
    // The context menu of a row; the caller owns it.
    QMenu *contextMenu(int row);

Q_SIGNALS:
    void inspectSourceRequested(int source);
    void unlockRequested(int destination);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshHeader();
    void followMotion();
    // The first and last rows in sight (last < first when there are none).
    std::pair<int, int> shownRows() const;

    RouterController &controller_;
    PortKind side_;
    PaneHeader *header_;
    PortListModel *model_;
    PortListView *list_;
    SelectableRowDelegate *delegate_;
};
