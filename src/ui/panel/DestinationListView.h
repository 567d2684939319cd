#pragma once

#include <QWidget>

class ListPane;
class RouterController;

// The list layout of a router's routing area: the sources pane on the left and the destinations
// pane on the right, whatever the routing direction; the direction and the take mode decide what
// a click on a row does. Every change goes through the controller.
class DestinationListView : public QWidget {
    Q_OBJECT
public:
    explicit DestinationListView(RouterController &controller, QWidget *parent = nullptr);

    ListPane &sources() const { return *sources_; }
    ListPane &destinations() const { return *destinations_; }

Q_SIGNALS:
    // "Show Destinations…" of a source row: the host opens the source's destinations sheet.
    void inspectSourceRequested(int source);
    // An unlock asks the operator first; the host shows the confirmation.
    void unlockRequested(int destination);

private:
    ListPane *sources_;
    ListPane *destinations_;
};
