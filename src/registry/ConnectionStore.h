#pragma once

#include "core/CameraPresetStore.h"
#include "core/ClockTimer.h"
#include "core/DeviceKind.h"
#include "core/RouterConnection.h"
#include "core/SidebarSelection.h"
#include "core/TransferSource.h"
#include "core/UndoManager.h"
#include "core/ViewReads.h"
#include "drivers/devices/VTCaptureDevice.h"
#include "groups/CommandStore.h"
#include "groups/DeviceGroup.h"
#include "groups/DeviceGroupStore.h"
#include "groups/LabelStore.h"
#include "groups/MultiViewPresetStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "links/LinkStore.h"
#include "registry/DeckRack.h"
#include "registry/EditorTarget.h"
#include "registry/HardwareIdentity.h"
#include "registry/LaunchConnector.h"
#include "registry/ObservedHardware.h"
#include "registry/RackNaming.h"
#include "registry/RecordPrefixKeeper.h"
#include "sync/ConfigArchive.h"
#include "sync/ConfigSelection.h"
#include "sync/TransferPrompt.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class RouterController;
struct DeletionSnapshot;

// How one entry joins the device list.
struct ConnectionAddOptions {
    // Written to the list file and undoable; otherwise the entry lives for this run only (a
    // capture card seen now).
    bool persist = true;
    bool select = false;
    // Its place in the list; appended when none or outside the list.
    std::optional<int> at;
};

// The registry of every device the operator has configured, created once at start-up and kept
// for the whole run. It keeps the device list in sidebar order ("connections.json"), the
// sidebar selection, one live controller per device made on first demand, and the stores that
// keep per-device data beside the list. Every view, the OSC server, links, groups and peer sync
// reach devices through it. The launch connection, the decks' numbering, naming and moves, and
// their record prefixes are kept by collaborators it owns and speaks for. Main thread only.
class ConnectionStore : public QObject {
    Q_OBJECT

public:
    // One entry's confirmed unit identity, as stored or restored together.
    struct HardwareIDChange {
        QUuid id;
        std::optional<QString> hardwareID;
        bool operator==(const HardwareIDChange &) const = default;
    };
    using AddOptions = ConnectionAddOptions;
    // Whether entries added together become the selection.
    enum class SelectAdded { no, yes };

    // Start-up in the store folder of the application.
    explicit ConnectionStore(QObject *parent = nullptr);
    // Start-up in another folder (tests and benchmarks).
    explicit ConnectionStore(const QString &folder, QObject *parent = nullptr);
    ~ConnectionStore() override;

    // --- The list file and its first-run content (ConnectionStore.cpp)
    // None when no file exists; an empty list when it exists but cannot be read or decoded,
    // after setting it aside. `setAsideFailed` tells whether the unreadable file is still in
    // place because it could not be moved.
    // `saved`, when given, receives the entries as the file holds them.
    static std::optional<QList<RouterConnection>> load(const QString &path, bool *setAsideFailed = nullptr,
                                                       QJsonArray *saved = nullptr);
    // The list file is this computer's own and is read whole, with no bound on its size; reading
    // it holds at most this many times the file: about 6 for a list of devices with short names.
    static constexpr qint64 heldPerFileByte = 8;
    static QList<RouterConnection> seed();
    // The operator's sentence when the list could not be written.
    std::expected<void, QString> save();
    // Writes the list again after a failed save; a failure is told through saveFailed.
    void saveAgain() { static_cast<void>(save()); }

    // --- State (ConnectionStore.cpp)
    const QList<RouterConnection> &connections() const
    {
        ViewReads::note(ViewRead::Fact::devices);
        return connections_;
    }
    void setConnections(const QList<RouterConnection> &connections);
    const std::optional<SidebarSelection> &selection() const { return selection_; }
    void setSelection(const std::optional<SidebarSelection> &selection);
    std::optional<QUuid> selectedConnectionID() const;
    std::optional<RouterConnection> selectedConnection() const;
    std::optional<DeviceGroup> selectedGroup() const;
    bool selectionNavigates() const { return selectionNavigates_; }
    void windowLayout(bool phoneTree, bool isFirstReport);
    const std::optional<TransferPrompt> &transferPrompt() const { return transferPrompt_; }
    void setTransferPrompt(const std::optional<TransferPrompt> &prompt);
    const std::optional<EditorTarget> &editorTarget() const { return editorTarget_; }
    void setEditorTarget(const std::optional<EditorTarget> &target);
    int panelsOwningUndoKey() const { return panelsOwningUndoKey_; }
    void setPanelsOwningUndoKey(int count);
    UndoManager *undoManager() const { return undoManager_; }
    void setUndoManager(UndoManager *undoManager);
    const QSet<QUuid> &ephemeralIDs() const { return ephemeralIDs_; }
    const QString &storeURL() const { return storeURL_; }
    const QHash<QUuid, ObservedHardware> &observedHardware() const { return observedHardware_; }
    const QHash<QUuid, RackNaming> &rackNaming() const;

    LabelStore &labels() { return *labels_; }
    SalvoStore &salvoStore() { return *salvoStore_; }
    PanelStore &panelStore() { return *panelStore_; }
    MultiViewPresetStore &multiViewPresets() { return *multiViewPresets_; }
    CommandStore &commandStore() { return *commandStore_; }
    CameraPresetStore &cameraPresets() { return *cameraPresets_; }
    DeviceGroupStore &groups() { return *groups_; }
    const DeviceGroupStore &groups() const { return *groups_; }
    LinkStore &links() { return *links_; }

    // --- Controllers (ConnectionStore.cpp)
    // The entry's live controller, made and wired on first demand; not connected by this.
    RouterController *controller(const RouterConnection &record);
    RouterController *existingController(const QUuid &id) const;

    // --- Editing with undo (ConnectionStoreEditing.cpp)
    void add(const RouterConnection &record, const AddOptions &options = {});
    void add(const QList<RouterConnection> &records, SelectAdded select);
    void update(const RouterConnection &record);
    void rename(const QUuid &id, const QString &name);
    void remove(const RouterConnection &record);
    void remove(const QList<RouterConnection> &records);
    RouterConnection savedRecord(const RouterConnection &record) const;
    QString defaultName(RouterVendor vendor) const;
    void setControllerCameraCount(int count, const QUuid &id);
    // Every entry the operator can delete: all but the capture-card entries, in list order.
    static QList<RouterConnection> everythingDeletable(const QList<RouterConnection> &connections);
    // Registers `action` with the window's undo manager under `name`; nothing without one.
    void registerUndo(const QString &name, std::function<void(ConnectionStore &)> action);

    // --- Launch connection (LaunchConnector) and capture-card watch (ConnectionStoreLaunch.cpp)
    static constexpr qint64 autoSelectPassMs = LaunchConnector::autoSelectPassMs;
    static constexpr qint64 captureWatchMs = 4000;
    // Connects the saved devices and starts re-dialling those that drop; once per launch.
    void autoConnectOnLaunch(bool selectWinner);
    void startWatchingCaptureDevices();
    void refreshCaptureDevices();

    // --- Configuration import (ConnectionStoreImport.cpp)
    ConfigArchive::Summary importConfiguration(const ConfigArchive &archive, const ConfigSelection &sections);

    // --- Order, simulators, loose devices and groups (ConnectionStoreOrder.cpp)
    void move(const QSet<int> &fromOffsets, int toOffset);
    void sortSimulators();
    int simulatorInsertionIndex(const QString &name) const;
    QList<RouterConnection> looseConnections() const;
    void moveLoose(const QSet<int> &fromOffsets, int toOffset);
    QList<RouterConnection> groupPartners(const RouterConnection &record) const;
    QList<DeviceGroup> joinableGroups(const RouterConnection &record) const;
    QString defaultGroupName(const QList<RouterConnection> &members, DeviceKind kind) const;
    std::optional<DeviceGroup> newGroup(const RouterConnection &founder,
                                        const QList<RouterConnection> &partners);

    // --- Duplicates (ConnectionStoreDuplicates.cpp)
    QList<RouterConnection> duplicates(const RouterConnection &record) const;
    std::optional<RouterConnection> survivor(const QList<RouterConnection> &records);
    void mergeDuplicates(const RouterConnection &record);

    // --- Hardware identity and offload sources that the list operations above call
    void adoptReportedName(const QString &name, const QUuid &id);
    void noteHardwareID(const QString &hardwareID, const std::optional<QString> &name, const QUuid &id);
    void forgetObservation(const QUuid &id);
    std::optional<QString> expectation(const QString &host) const;
    void propagateExpectation(const QString &host);
    void applyHardwareIDs(const QList<HardwareIDChange> &changes, const QString &actionName);
    QList<TransferSource> sourcesToRead(const RouterConnection &record) const;
    static QList<TransferSource> oneSourcePerHost(const QList<TransferSource> &sources);
    // The persistent identifiers of attached devices that media-player entries now hold.
    QSet<QString> bindMediaPlayers(const QList<VTCaptureDevice> &attached);

Q_SIGNALS:
    void connectionsChanged();
    // The entry's controller is about to go (its entry was deleted or its controller renewed).
    // Every view showing it lets go of it now: the controller is deleted at the next turn of the
    // event loop, after whatever those views deleted later in answer to this.
    void controllerRetiring(const QUuid &id);
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();
    void selectionChanged();
    void transferPromptChanged();
    void editorTargetChanged();
    void panelsOwningUndoKeyChanged();
    void observedHardwareChanged();
    void rackNamingChanged();

public:
    using IdentityState = ::IdentityState;
    using Endpoint = ::Endpoint;
    using RackSighting = ::RackSighting;
    using RackMove = ::RackMove;

    // Hardware identity and unit following (ConnectionStoreIdentity.cpp)
    std::optional<ObservedHardware> observedIdentity(const QUuid &id) const;
    IdentityState identityState(const RouterConnection &record) const;
    QList<RouterConnection> unconfirmedRack() const;
    void confirmIdentities(const QList<QUuid> &ids, const std::optional<QString> &actionName);

    // Offload sources, group followers and media players (ConnectionStoreSources.cpp)
    static QList<TransferSource> derivedSources(const QList<RouterConnection> &decks,
                                                const QList<TransferSource> &reusing);
    static QStringList doubledHosts(const QList<TransferSource> &sources);
    // The "xfer.command" value that hands an offload engine its source list.
    static QString sourceListCommand(const QList<TransferSource> &sources);
    void refreshGroupFollowers();
    QList<RouterConnection> transportsReading(const QString &host) const;
    QList<RouterConnection> unreadRackDecks(const RouterConnection &record) const;

    // --- Deck numbers, rack naming and rack moves (DeckRack; edits in ConnectionStoreDecks.cpp)
    void setDeckID(const std::optional<int> &deckID, const QUuid &id);
    QList<RouterConnection> deckEntries(const QString &host) const;
    QHash<QString, int> rackOrder() const;
    std::optional<qint64> deckNumber(const RouterConnection &record) const;
    RackNaming nameRack(const RouterConnection &record, const QDateTime &now);
    std::optional<RackNaming> rackNaming(const RouterConnection &record) const;
    QList<RackMove> rackMoves() const;
    // Moves the entries to the addresses where their units answer now, as one undo step;
    // refused as a whole when it would leave two entries on one address.
    void followUnits(const QList<RackMove> &moves, const QString &actionName);
    static QList<RackMove> rackMoves(const QList<RackSighting> &sightings);
    static QList<RackMove> cycle(const QUuid &containing, const QList<RackMove> &moves);
    static QList<RackMove> closed(const QList<RackMove> &chosen, const QList<RackMove> &moves);

    // --- Record-prefix rollover and reconciliation (RecordPrefixKeeper)
    static constexpr qint64 prefixRolloverMs = RecordPrefixKeeper::rolloverMs;
    static constexpr qint64 prefixSettleMs = RecordPrefixKeeper::settleMs;
    void startRecordPrefixRollover();
    void rollRecordPrefixesToToday(const QDateTime &now);
    // The entry's deck carries `prefix`, which this computer named.
    void noteNamedPrefix(const QString &prefix, const QUuid &id);
    // Whether the prefix is one this computer wrote or would write for the entry.
    bool ownsRecordPrefix(const QString &prefix, const QUuid &id) const;
    // The prefixes the members of the entry's rack carry.
    QStringList rackPrefixes(const RouterConnection &record, bool excludingItself) const;
    void setPosition(const QUuid &id, const QString &position);

private:
    std::expected<void, QString> moveUnreadableFileAside();
    void start(const QString &folder);
    int indexOf(const QUuid &id) const;
    void dropController(const QUuid &id);
    void wire(RouterController &controller, const QUuid &id);
    RouterConnection offloadCopy(const RouterConnection &record) const;
    void forgetKeptData(const QUuid &id);
    void closeEditorOf(const QUuid &id);
    DeletionSnapshot deletionSnapshot(const RouterConnection &record) const;
    void restore(const DeletionSnapshot &snapshot);
    std::optional<QString> retireCaptureEntries(const QSet<QString> &attached, const QSet<QString> &claimed);
    void restoreOrder(const QList<QUuid> &order);
    void mergeImportedDevices(const QList<RouterConnection> &incoming, ConfigArchive::Summary &summary);
    // True when the device's controller was connected before the merge renewed it.
    bool mergeKnownDevice(int index, const RouterConnection &incoming);
    // Gives the decks without a deck ID one; true when any changed.
    bool assignMissingDeckIDs();
    void setObservedHardware(const QHash<QUuid, ObservedHardware> &observed);
    QList<RouterConnection> followedMembers(const RouterConnection &record) const;

    // Fields, in the order the registry gives them their starting values.
    QList<RouterConnection> connections_;
    std::optional<SidebarSelection> selection_;
    bool selectionNavigates_ = false;
    std::optional<SidebarSelection> launchDefaultSelection_;
    QHash<QUuid, RouterController *> controllerCache_;
    QString storeURL_;
    std::unique_ptr<LabelStore> labels_;
    std::unique_ptr<SalvoStore> salvoStore_;
    std::unique_ptr<PanelStore> panelStore_;
    std::unique_ptr<MultiViewPresetStore> multiViewPresets_;
    std::unique_ptr<CommandStore> commandStore_;
    std::unique_ptr<CameraPresetStore> cameraPresets_;
    std::unique_ptr<DeviceGroupStore> groups_;
    std::unique_ptr<LinkStore> links_;
    QSet<QUuid> ephemeralIDs_;
    std::optional<TransferPrompt> transferPrompt_;
    std::optional<EditorTarget> editorTarget_;
    int panelsOwningUndoKey_ = 0;
    QPointer<UndoManager> undoManager_;
    std::unique_ptr<DeckRack> decks_;
    std::unique_ptr<RecordPrefixKeeper> prefixes_;
    std::unique_ptr<LaunchConnector> launch_;
    std::unique_ptr<ClockTimer> captureWatch_;
    QHash<QUuid, ObservedHardware> observedHardware_;
    struct EncodedEntry {
        RouterConnection record;
        QJsonObject json;
    };
    // The saved form of each entry as last written.
    QHash<QUuid, EncodedEntry> encoded_;
    // The unreadable list file could not be set aside: it is never written over, and a save of a
    // list that holds something tries again to move it aside first.
    bool keepUnreadableFile_ = false;
};
