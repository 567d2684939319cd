#pragma once

#include "control/ControllerTypes.h"
#include "control/CrosspointSelection.h"
#include "control/DeviceSettings.h"
#include "control/InFlightMarks.h"
#include "control/LiveReadout.h"
#include "control/ReportBounds.h"
#include "control/ReportedRouting.h"
#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "core/ConnectionStatus.h"
#include "core/DeviceKind.h"
#include "core/MultiViewConfig.h"
#include "core/PortNumbers.h"
#include "core/ReportableError.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "core/RouterState.h"
#include "core/RoutingModes.h"
#include "core/Salvo.h"
#include "core/SubPanel.h"
#include "core/ViewReads.h"
#include "groups/PortRef.h"
#include "routelog/RouteLog.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LabelStore;
class PanelStore;
class SalvoStore;

// The live session of one configured device, and the one object through which views, the OSC
// server, links, groups and peer sync act on it. It connects the device's driver, applies the
// driver's events to the routing state and the route log, and performs takes, undo, salvos,
// locks, renames and device-setting writes. Writes are shown at once and put back when the
// device refuses them. The crosspoint selection and the device settings are kept by
// collaborators it owns and speaks for.
//
// Observers connect to `changed`, which fires at most once per event-loop turn however many
// properties changed in it, so a burst of thousands of device reports costs one redraw.
class RouterController : public QObject {
    Q_OBJECT

public:
    using Report = RouterControllerReport;
    static constexpr int undoLimit = 25;
    static constexpr qint64 inFlightWindowMs = 2500;
    static constexpr qint64 configFlushMs = DeviceSettings::configFlushMs;
    static constexpr qint64 identifyMs = DeviceSettings::identifyMs;

    // The stores may be null in tests that need none; each feature that reads one then works
    // without stored data.
    RouterController(const RouterConnection &connection, LabelStore *labelStore, SalvoStore *salvoStore,
                     PanelStore *panelStore, QObject *parent = nullptr);
    ~RouterController() override;

    // --- Session (RouterController.cpp)
    QUuid id() const { return connection_.id; }
    const RouterConnection &connection() const
    {
        noteRead(ViewRead::Fact::record);
        return connection_;
    }
    const RouterState &state() const
    {
        noteRead(ViewRead::Fact::ports);
        return state_;
    }
    // Which of the state's ports shows each number.
    const PortNumbers &portNumbers(PortKind kind) const
    {
        noteRead(ViewRead::Fact::ports);
        return kind == PortKind::source ? sourceNumbers_ : destinationNumbers_;
    }
    const ConnectionStatus &status() const
    {
        noteRead(ViewRead::Fact::status);
        return status_;
    }
    bool isConnected() const { return status().is<ConnectionStatus::Connected>(); }
    const QString &statusMessage() const
    {
        noteRead(ViewRead::Fact::status);
        return statusMessage_;
    }
    const std::optional<QString> &lastError() const
    {
        noteRead(ViewRead::Fact::status);
        return lastError_;
    }
    // Why the last session ended, when the device said: kept while the device is dialled again
    // and cleared by a good session or the operator's disconnect.
    const std::optional<QString> &lostBecause() const
    {
        noteRead(ViewRead::Fact::status);
        return lostBecause_;
    }
    // The failure of the latest attempt to connect: unlike the last error, a new attempt keeps
    // it until that attempt ends, so what went wrong stays in view while the device is dialled
    // again. Cleared by a good session or the operator's disconnect.
    const std::optional<QString> &lastDialFailure() const
    {
        noteRead(ViewRead::Fact::status);
        return lastDialFailure_;
    }
    // The operator dismissed the shown error; observers hear of it only when one was shown.
    void clearLastError() { setLastError(std::nullopt); }
    // The device's current driver, or none; a camera panel casts it to reach the selected head.
    RouterDriver *driver() const { return driver_.get(); }
    const std::optional<ReportableError> &lastReportable() const
    {
        noteRead(ViewRead::Fact::status);
        return lastReportable_;
    }
    const std::optional<QString> &oscSender() const { return oscSender_; }
    bool wantsConnection() const { return wantsConnection_; }
    bool disconnectedByOperator() const { return disconnectedByOperator_; }
    bool routesUnwatched() const { return routesUnwatched_; }
    int failedRedials() const { return failedRedials_; }
    const std::optional<QDateTime> &nextRedial() const { return nextRedial_; }
    RouteLog &routeLog()
    {
        noteRead(ViewRead::Fact::routeLog);
        return *routeLog_;
    }
    const ReportedRouting &reportedRouting() const { return reportedRouting_; }
    // What this session's reports held past the controller's bounds, and the operator's sentence
    // for it (shown on the device's row and, as the last error, on its panel).
    const ReportBounds &reportBounds() const { return bounds_; }
    std::optional<QString> reportRefusal() const { return bounds_.sentence(); }
    DeviceKind deviceKind() const;
    QString deviceShortName() const;
    static QString plural(qint64 count, const QString &word);

    void connect();
    void disconnect();
    void redialIfDue(const QDateTime &now);
    void adoptName(const QString &name);
    void adoptPosition(const QString &position);
    void adoptTransferSources(const QList<TransferSource> &sources);
    // Runs `body` on behalf of an OSC client, so that its presses are logged as coming from it.
    template <typename Body>
    auto actingForOSC(const QString &sender, Body &&body) -> decltype(body())
    {
        struct Restore {
            RouterController *controller;
            ~Restore() { controller->oscSender_.reset(); }
        } restore{this};
        oscSender_ = sender;
        return body();
    }

    std::function<void(const QString &)> onDeviceNamed;
    std::function<void(const QString &, const std::optional<QString> &)> onHardwareIdentified;
    std::function<void()> onSessionEnded;
    std::function<void()> onRecordPrefixReported;
    std::function<void(const Report &)> onReport;

    // --- Takes, in-flight marks and undo (RouterControllerTakes.cpp, RouterControllerUndo.cpp)
    const IndexSet &inFlightDestinations() const { return inFlight_.destinations(); }
    // The refusal sentence when the take is refused at once (a locked destination, no session);
    // none when it goes to the device. `lastError` shows the refusal too.
    std::optional<QString> take(int source, int destination, const TakeOptions &options = {});
    void confirmTake();
    const QList<RouteUndo> &undoStack() const { return undoStack_; }
    void setUndoStack(const QList<RouteUndo> &stack);
    qint64 undoPushCount() const { return undoPushCount_; }
    void undoLastRoute();
    // Runs `body`'s takes as one undo entry and one route-log press.
    void withUndoGroup(const QString &label, const std::function<void()> &body);
    QString undoLabel(int source, const QList<int> &destinations) const;

    // --- Selection, staging and take modes (CrosspointSelection)
    using PendingTake = CrosspointSelection::PendingTake;
    using SourceFanOut = CrosspointSelection::SourceFanOut;
    TakeMode takeMode() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.takeMode();
    }
    // A change of mode clears the staging; going back to immediate also ends multi-select.
    void setTakeMode(TakeMode mode) { selection_.setTakeMode(mode); }
    RouteViewMode viewMode() const { return viewMode_; }
    void setViewMode(RouteViewMode mode);
    int primaryLevel() const { return selection_.primaryLevel(); }
    void setPrimaryLevel(int level) { selection_.setPrimaryLevel(level); }
    const QSet<int> &breakawayLevels() const { return selection_.breakawayLevels(); }
    void setBreakawayLevels(const QSet<int> &levels) { selection_.setBreakawayLevels(levels); }
    RoutingDirection routingDirection() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.routingDirection();
    }
    void setDirection(RoutingDirection direction) { selection_.setDirection(direction); }
    bool multiSelectMode() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.multiSelectMode();
    }
    void setMultiSelect(bool on) { selection_.setMultiSelect(on); }
    std::optional<int> selectedDestination() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.selectedDestination();
    }
    void setSelectedDestination(std::optional<int> destination)
    {
        selection_.setSelectedDestination(destination);
    }
    std::optional<int> selectedSource() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.selectedSource();
    }
    const QSet<int> &selectedDestinations() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.selectedDestinations();
    }
    std::optional<int> pendingDestination() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.pendingDestination();
    }
    std::optional<int> pendingSource() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.pendingSource();
    }
    const QSet<int> &pendingDestinations() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.pendingDestinations();
    }
    // The levels a take uses: the breakaway levels the router has, or every level.
    QList<int> activeLevels() const { return selection_.activeLevels(); }
    QList<int> xyTargets() const { return selection_.xyTargets(); }
    std::optional<PendingTake> pendingTake() const { return selection_.pendingTake(); }
    bool hasStaging() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.hasStaging();
    }
    bool allGanged() const { return selection_.allGanged(); }
    bool allDestinationsStaged() const
    {
        noteRead(ViewRead::Fact::selection);
        return selection_.allDestinationsStaged();
    }
    void clearPending() { selection_.clearPending(); }
    void selectCrosspoint(int source, int destination) { selection_.selectCrosspoint(source, destination); }
    void selectDestination(int destination) { selection_.selectDestination(destination); }
    void focusDestination(int destination) { selection_.focusDestination(destination); }
    void toggleDestinationInGang(int destination) { selection_.toggleDestinationInGang(destination); }
    void selectAllInGang() { selection_.selectAllInGang(); }
    void deselectAllInGang() { selection_.deselectAllInGang(); }
    void chooseSource(int source) { selection_.chooseSource(source); }
    void focusSource(int source) { selection_.focusSource(source); }
    void assignDestination(int destination) { selection_.assignDestination(destination); }
    void selectAllDestinations() { selection_.selectAllDestinations(); }
    SourceFanOut fanOut(int source, std::optional<int> level = std::nullopt) const
    {
        return selection_.fanOut(source, level);
    }

    // --- Locks (RouterControllerLocks.cpp)
    void toggleLock(int destination);
    void setLockOnAll(bool lock, const QList<int> &destinations);
    int foreignLockCount(const QList<int> &destinations) const;

    // --- Salvos (RouterControllerSalvos.cpp)
    const QList<Salvo> &salvos() const
    {
        noteRead(ViewRead::Fact::salvos);
        return salvos_;
    }
    void saveSalvo(const QString &name, const std::optional<QUuid> &panelID);
    void updateSalvo(const Salvo &salvo);
    bool renameSalvo(const Salvo &salvo, const QString &name);
    void deleteSalvo(const Salvo &salvo);
    SalvoDiff diff(const Salvo &salvo) const;
    QList<Route> applicableRoutes(const Salvo &salvo) const;
    void fireSalvo(const Salvo &salvo);
    QList<Salvo> visibleSalvos() const;
    QList<Salvo> fullRouterSalvos() const;
    int salvoCount(const SubPanel &panel) const;

    // --- Virtual panels and visible ports (RouterControllerPanels.cpp)
    const QList<SubPanel> &panels() const
    {
        noteRead(ViewRead::Fact::panels);
        return panels_;
    }
    const std::optional<QUuid> &activePanelID() const
    {
        noteRead(ViewRead::Fact::panels);
        return activePanelID_;
    }
    void setActivePanelID(const std::optional<QUuid> &panelID);
    std::optional<SubPanel> activePanel() const;
    QList<Port> visibleSources() const;
    QList<Port> visibleDestinations() const;
    const QString &sourceSearch() const { return sourceSearch_; }
    void setSourceSearch(const QString &text);
    const QString &destinationSearch() const { return destinationSearch_; }
    void setDestinationSearch(const QString &text);
    bool isSearching() const;
    static QList<Port> filter(const QList<Port> &ports, const QString &query);
    void savePanel(const SubPanel &panel);
    void duplicatePanel(const SubPanel &panel);
    void deletePanel(const SubPanel &panel);
    void movePanels(const QSet<int> &offsets, int toOffset);
    SubPanel newPanelDraft() const;
    QString levelName(int level) const;

    // --- Port labels and renames (RouterControllerLabels.cpp)
    const std::optional<PortRef> &renameTarget() const { return renameTarget_; }
    void setRenameTarget(const std::optional<PortRef> &target);
    const QString &renameDraft() const { return renameDraft_; }
    void setRenameDraft(const QString &draft);
    void rename(PortKind kind, int index, const QString &name);
    // Many renames as one: the overrides are written and shown once, and each side's non-blank
    // names reach a connected device in one request.
    void renameAll(const QList<PortLabel> &sources, const QList<PortLabel> &destinations);
    void commitRename();
    void clearLabelOverrides();
    QCoro::Task<std::expected<void, DriverError>> resetDeviceNamesToDefaults();
    void applyLabelOverrides();
    // The store of this device's own port names; null in tests that need none.
    LabelStore *labelStore() const { return labelStore_; }
    SalvoStore *salvoStore() const { return salvoStore_; }
    PanelStore *panelStore() const { return panelStore_; }

    // --- Device settings, live readout and identify (DeviceSettings)
    const MultiViewConfig &deviceConfig() const
    {
        noteRead(ViewRead::Fact::settings);
        return settings_.deviceConfig();
    }
    const TeranexConfig &teranexConfig() const
    {
        noteRead(ViewRead::Fact::settings);
        return settings_.teranexConfig();
    }
    // The value the device itself last reported under the key, never one written from here.
    std::optional<QString> reportedSetting(const QString &key) const
    {
        noteRead(ViewRead::Fact::settings);
        return settings_.reported(key);
    }
    LiveReadout *readout() const { return settings_.readout(); }
    void setDeviceSetting(const QString &key, const QString &value)
    {
        settings_.setDeviceSetting(key, value);
    }
    void sendDeviceCommand(const QString &key, const QString &value)
    {
        settings_.sendDeviceCommand(key, value);
    }
    void setTeranexValue(const QString &block, const QString &key, const QString &value)
    {
        settings_.setTeranexValue(block, key, value);
    }
    bool isIdentifying() const { return settings_.isIdentifying(); }
    const std::optional<QDateTime> &identifyAskedAt() const { return settings_.identifyAskedAt(); }
    void identify(bool on) { settings_.identify(on); }

Q_SIGNALS:
    // Something observable changed; fires once per event-loop turn at most.
    void changed();

private:
    using DriverPtr = std::shared_ptr<RouterDriver>;

    void noteRead(ViewRead::Fact fact) const { ViewReads::note(fact, connection_.id); }

    // Lifecycle
    void notify();
    void setStatus(const ConnectionStatus &status);
    void setStatusMessage(const QString &message);
    void setLastError(const std::optional<QString> &error);
    // Drops the loss and the dial failure kept for the connect prompt.
    void forgetTrouble();
    void teardown();
    void clearAllInFlight();
    void noteFailure(const QString &code, const QString &operation, const QString &message);
    void report(const Report &report);
    // Refuses a write while there is no session to send it to; true when refused.
    bool refuseWithoutDriver();

    // Event application (RouterControllerEvents.cpp)
    void apply(const RouterDriverEvent &event);
    void applyEvent(const RouterDriverEvent &event);
    void noteCut(ReportBounds::Kind kind, qsizetype count);
    RouterState bounded(const RouterState &state);
    void applyLabelChanged(const DriverEvent::LabelChanged &change);
    void applyState(const RouterState &newState);
    void compareAfterReturn(const RouterState &newState);
    void applyRouteChanged(const DriverEvent::RouteChanged &change);
    void attributeElsewhere(int level, int destination, int source);
    void applyLockChanged(const DriverEvent::LockChanged &change);
    void applyDisconnected(const std::optional<QString> &reason);
    void applyError(const QString &text);
    RouteLogPrior reported(int level, int destination) const;
    RouteLogPrior priorOf(const ReportedRouting::Report &report) const;
    QString destLabel(int index) const;
    QString sourceLabel(int index) const;
    QString levelNameForLog(const RouterState &state, int level) const;

    // Takes
    void markInFlight(const QList<int> &destinations);
    // Ends the marks whose echo did not come within the window, and waits for the next.
    void expireInFlight();
    void clearInFlight(const QList<int> &destinations, std::optional<int> serial);
    void clearInFlight(int destination);
    RouteLogAction newAction(const QString &label, RouteLogAction::Kind kind,
                             const std::optional<QString> &via) const;
    // Registers the route log's expectation of each route's echo, for one press.
    void expectEchoes(const QList<Route> &routes, const RouteLogAction &action);
    void writeRouting(int level, int destination, std::optional<int> source);
    // Puts crosspoints back after a refusal, each only while it still shows what was sent.
    void rollBack(const QList<PriorRoute> &priors, const QString &message);
    // This computer's latest press on `destination` still awaiting its echo: the one a refusal of
    // that destination answers. None without a destination or such a press.
    std::optional<RouteLogExpectation> awaiting(std::optional<int> destination) const;
    void applyRefused(const DriverEvent::CommandRefused &refused);
    QCoro::Task<> sendRoutes(DriverPtr driver, QList<Route> routes, QList<PriorRoute> priors, bool dropUndo);
    // `press` is the route-log press whose takes made the entry, where a refusal tied to one of
    // its destinations should take the entry back.
    void pushUndo(const RouteUndo &entry, const QUuid &press = QUuid());
    void dropUndoEntry(int destination);
    void popUndo();

    // Locks
    QCoro::Task<> sendLock(DriverPtr driver, int destination, bool locked, bool priorLocked,
                           bool priorForeign);

    // Salvos
    QList<Route> capture(const std::optional<SubPanel> &scope) const;
    void reloadSalvos();
    bool routeFits(const Route &route) const;

    // Panels and labels
    void reloadPanels();
    void pruneSelectionsToVisible();
    void captureBaseLabels(const RouterState &state);
    void sendLabels(const QList<PortLabel> &renames, PortKind kind);

    RouterConnection connection_;
    RouterState state_;
    // Follow state_'s ports: only a new state moves a port or its number (labels change in place).
    PortNumbers sourceNumbers_;
    PortNumbers destinationNumbers_;
    ConnectionStatus status_ = ConnectionStatus::disconnected();
    QString statusMessage_;
    std::optional<QString> lastError_;
    std::optional<QString> lostBecause_;
    std::optional<QString> lastDialFailure_;
    std::optional<ReportableError> lastReportable_;
    DriverPtr driver_;
    QMetaObject::Connection eventConnection_;
    // Cancelled when the present session ends: the writes it still awaits end with it.
    CancelToken session_;
    LabelStore *labelStore_;
    SalvoStore *salvoStore_;
    PanelStore *panelStore_;
    std::optional<QString> oscSender_;
    bool wantsConnection_ = false;
    bool disconnectedByOperator_ = false;
    int failedRedials_ = 0;
    std::optional<QDateTime> nextRedial_;
    RouteLog *routeLog_;
    ReportedRouting reportedRouting_;
    bool routesUnwatched_ = false;
    bool hasHadSession_ = false;
    // Reported locked destinations, each with whether another client holds the lock.
    QHash<int, bool> reportedLocks_;
    bool notifyPending_ = false;
    ReportBounds bounds_;
    bool newCut_ = false;

    InFlightMarks inFlight_;
    // One timer for every mark: it waits for the oldest one to run out.
    ClockTimer inFlightExpiry_{inFlightWindowMs, ClockTimer::Kind::singleShot};
    QList<RouteUndo> undoStack_;
    QUuid newestUndoPress_; // the press that made the newest entry, where one did
    std::optional<QList<PriorRoute>> openUndoGroup_;
    std::optional<RouteLogAction> openAction_;
    qint64 undoPushCount_ = 0;

    RouteViewMode viewMode_;
    CrosspointSelection selection_;

    QList<Salvo> salvos_;
    QList<SubPanel> panels_;
    std::optional<QUuid> activePanelID_;
    QString sourceSearch_;
    QString destinationSearch_;
    QHash<int, QString> baseSourceLabels_;
    QHash<int, QString> baseDestinationLabels_;
    std::optional<PortRef> renameTarget_;
    QString renameDraft_;

    DeviceSettings settings_;
};
