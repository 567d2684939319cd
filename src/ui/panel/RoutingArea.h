#pragma once

#include <QWidget>

class EnvWatcher;
class RouterController;
struct SubPanel;

// The panel of a router (and of every kind without a panel of its own): the compact layout in a
// narrow window, the destination list or the crosspoint matrix by the view mode, or, when the
// virtual panel in force matches nothing on the router, an explanation with two ways out. The
// layout is chosen again whenever what decides it changes; the views it makes keep no routing
// state, so nothing is lost when one replaces another.
class RoutingArea : public QWidget {
    Q_OBJECT
public:
    enum class Layout { none, emptyPanel, compact, list, matrix };

    explicit RoutingArea(RouterController &controller, QWidget *parent = nullptr);

    static Layout choose(const RouterController &controller, bool compact);
    Layout layoutShown() const { return shown_; }
    QWidget *content() const { return content_; }

Q_SIGNALS:
    void inspectSourceRequested(int source);
    void unlockRequested(int destination);
    // "Edit Virtual Panel…" of the empty state: the host opens the editor on the panel in force.
    void editPanelRequested(const SubPanel &panel);
    // Another layout took the old one's place.
    void contentReplaced();

private:
    void refresh();
    QWidget *make(Layout layout);
    QWidget *emptyPanelState();

    RouterController &controller_;
    EnvWatcher *compact_;
    Layout shown_ = Layout::none;
    QWidget *content_ = nullptr;
};
