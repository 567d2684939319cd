#pragma once

#include "core/DeviceKind.h"
#include "ui/design/KeyboardPlace.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class CompactMenu;
class ConnectionStore;
class ControlBar;
class EnvWatcher;
class ErrorBanner;
class PanelHeaderRow;
class QAction;
class QShortcut;
class QToolBar;
class RouterController;
class RoutingArea;
class RoutingSearchFields;
class QToolButton;
class ScreenTracker;
class SheetPresenter;
struct Salvo;
struct SubPanel;

// The detail pane of one device. Until the device is connected it shows the connect prompt;
// once connected, the header, for a router the scope bar, and the panel of the device's kind
// (a router's routing area here, other kinds' panels from their views). Over a router's panel
// float the control bar at the bottom and, over every connected panel, the error banner at the
// top. It tells the content how much room the control bar takes, presents every sheet and alert
// of the panel through one presenter, puts the port search fields in the window's toolbar,
// names the window, reports the screen shown, and connects a disconnected device when shown.
class DevicePanelHost : public QWidget {
    Q_OBJECT
public:
    static constexpr double initialControlBarHeight = 80;
    static constexpr double routingClearanceExtra = 16;
    static constexpr double panelClearance = 12;

    // `store` none (or no device editor registered): the controls that open the editor are left out.
    DevicePanelHost(RouterController &controller, ConnectionStore *store, QWidget *parent = nullptr);
    ~DevicePanelHost() override;

    RouterController &controller() const { return controller_; }
    bool showsHeaderRow() const;
    bool showsScopeBar() const;
    QString screenName() const;
    QVariantMap screenProperties() const;
    // The reported model and the status message, joined by " · ", each left out when empty.
    QString subtitle() const;
    // The room at the bottom the content keeps free (what the host publishes to it).
    double contentClearance() const;
    double controlBarHeight() const { return controlBarHeight_; }
    // A new measured height of the control bar; kept only when it moved by more than 0.5.
    void noteControlBarHeight(double height);

    QWidget *connectPrompt() const { return prompt_; }
    PanelHeaderRow *header() const { return header_; }
    QWidget *panel() const { return panel_; }
    RoutingArea *routingArea() const;
    ControlBar *controlBar() const { return controlBar_; }
    ErrorBanner *errorBanner() const { return banner_; }
    RoutingSearchFields *searchFields() const;
    CompactMenu *compactMenu() const;
    // The toolbar's virtual panel menu of a router in the wide layout; none when no view fills it.
    QToolButton *panelMenuButton() const { return panelMenuButton_; }
    SheetPresenter &presenter() const { return *presenter_; }
    ScreenTracker &screenTracker() const { return *tracker_; }

    // The presentations, each shown through the one presenter ("sheet:<name>", "unlockAll",
    // "unlock:<index>", "source:<index>", "panelEditor:<id>", "deletePanel:<id>", "rename"); the
    // fire confirmation has its own.
    void presentSheet(const QString &name);
    void confirmUnlockAll(const QList<int> &destinations);
    void confirmUnlock(int destination);
    void inspectSource(int source);
    void editPanel(const SubPanel &panel);
    void confirmDeletePanel(const SubPanel &panel);
    // Asks before the preset is fired (the compact menu's presets); nothing without a registered view.
    void confirmFire(const Salvo &salvo);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shape {
        bool connected = false;
        DeviceKind kind = DeviceKind::router;
        bool compact = false;
        bool operator==(const Shape &) const = default;
    };

    Shape shape() const;
    bool isRoutingPanel() const;
    void refresh();
    void rebuild();
    QWidget *buildConnected();
    QWidget *makePanel(QWidget *parent);
    void updateControlBar();
    void updateBanner();
    void updateToolbar();
    void updatePanelMenu(QToolBar *bar);
    void updateTitle();
    void publishClearance();
    void placeOverlays();
    void followRename();
    void addPanelShortcuts();
    // Ctrl+digit picks a router's panel; other kinds (a switcher's hot keys) keep those keys.
    void updatePanelShortcuts();
    // The keyboard goes from the sidebar to a router's lists first, then to the panel's other
    // controls, the control bar, the scope bar, the header and the toolbar's fields. Widgets made
    // later join the window's focus chain at its end, so this runs again after each rebuild.
    void scheduleTabOrder();
    void orderTabs();
    QRect columnRect() const;
    // The window's device toolbar, found once; none outside a main window.
    QToolBar *windowToolBar();

    RouterController &controller_;
    ConnectionStore *store_;
    EnvWatcher *compact_;
    SheetPresenter *presenter_;
    ScreenTracker *tracker_;
    std::optional<Shape> shape_;
    QWidget *content_ = nullptr;
    QWidget *prompt_ = nullptr;
    // Where the operator had the keyboard in the connected panel, for when the device comes back.
    std::optional<KeyboardPlace> keyboardPlace_;
    PanelHeaderRow *header_ = nullptr;
    QWidget *panel_ = nullptr;
    ControlBar *controlBar_ = nullptr;
    ErrorBanner *banner_ = nullptr;
    QPointer<RoutingSearchFields> searchFields_;
    QPointer<CompactMenu> compactMenu_;
    QPointer<QToolBar> toolBar_;
    QPointer<QAction> searchAction_;
    QPointer<QAction> compactAction_;
    QToolButton *panelMenuButton_ = nullptr;
    QPointer<QAction> panelMenuAction_;
    std::function<void(const Salvo &)> askFire_;
    double controlBarHeight_ = initialControlBarHeight;
    QList<QShortcut *> panelShortcuts_;
    bool tabOrderDue_ = false;
    // What this panel connected to its controller, cut when it goes; the handles stay valid
    // whether or not the controller is still there.
    QList<QMetaObject::Connection> controllerLinks_;
};
