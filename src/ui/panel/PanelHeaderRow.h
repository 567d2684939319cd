#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CapsuleButton;
class ConnectionStore;
class EnvWatcher;
class LocksMenu;
class RouterController;
class RoutingModeCluster;

// The strip at the top of a connected device panel: the device's identity on the leading side
// and its controls on the trailing side (routing-mode cluster, Labels, Route Log, Locks,
// settings). One row: where the full row does not fit, the titled buttons show their symbols
// alone, then the identity's titles give way to an ellipsis (its status keeps its word), then the
// routing-mode cluster shows symbols alone. Only where even that does not fit, the identity stands
// on its own line with the controls wrapped beneath it in centred rows.
class PanelHeaderRow : public QWidget {
    Q_OBJECT
public:
    // `store` none, or no device editor registered: the settings button is left out.
    PanelHeaderRow(RouterController &controller, ConnectionStore *store, QWidget *parent = nullptr);

    static bool labelsAvailable(const RouterController &controller);
    static bool routeLogAvailable(const RouterController &controller);
    // The Route Log button's title, help and accessibility value for a count of changes made
    // elsewhere.
    struct RouteLogTexts {
        QString title;
        QString help;
        QString value;
    };
    static RouteLogTexts routeLogTexts(qint64 foreign);

    // The controls shown, in order (for tests and the wrapped arrangement).
    QList<QWidget *> controls() const;
    bool isWrapped() const { return wrapped_; }
    // How far the one row gave way: 0 not at all, 1 titled buttons, 2 and the identity, 3 and the
    // cluster.
    int squeeze() const { return squeeze_; }
    LocksMenu *locksMenu() const { return locks_; }
    CapsuleButton *routeLogButton() const { return routeLog_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // A header button asks for one of the panel's sheets by its screen name.
    void sheetRequested(const QString &sheet);
    void unlockAllRequested(const QList<int> &destinations);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // Places the pieces in `width`; gives the height used. Only measures when `place` is false.
    int arrange(int width, bool place);
    static int spacingAt(int squeeze);
    // The width a control takes at a squeeze level.
    int widthAt(QWidget *control, int squeeze) const;
    void applySqueeze(int squeeze);

    RouterController &controller_;
    EnvWatcher *compact_;
    QWidget *identity_ = nullptr;
    QWidget *kindControls_ = nullptr;
    RoutingModeCluster *cluster_ = nullptr;
    CapsuleButton *labels_ = nullptr;
    CapsuleButton *routeLog_ = nullptr;
    LocksMenu *locks_;
    CapsuleButton *settings_ = nullptr;
    bool wrapped_ = false;
    int squeeze_ = 0;
};
