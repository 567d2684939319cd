#pragma once

#include <QWidget>

class PortSearchField;
class RouterController;

// The two search fields a router panel puts in the window toolbar, inputs first, outputs second,
// 8 apart; each edits its text in the controller and follows it there.
class RoutingSearchFields : public QWidget {
    Q_OBJECT
public:
    explicit RoutingSearchFields(RouterController &controller, QWidget *parent = nullptr);

    PortSearchField &sources() const { return *sources_; }
    PortSearchField &destinations() const { return *destinations_; }
    // Whether either field has the keyboard focus.
    bool hasSearchFocus() const;

private:
    void refresh();

    RouterController &controller_;
    PortSearchField *sources_;
    PortSearchField *destinations_;
};
