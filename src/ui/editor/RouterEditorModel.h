#pragma once

#include "core/CancelToken.h"
#include "core/NetworkInterface.h"
#include "core/RouterConnection.h"
#include "core/TransferSecrets.h"
#include "registry/DeviceProbe.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/StandInRules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <expected>
#include <functional>
#include <optional>

#include "ui/adddevice/AddDeviceFlow.h"
class ConnectionStore;
class SonyCameraBrowser;
struct AddDeviceSeed;
struct EditorTarget;

// The editor's view state: everything the form shows besides the draft. Passwords live here and
// only here until a save writes them to the keyring.
struct EditorViewState {
    QString transferPassword;
    QString pjlinkPassword;
    QString canonPassword;
    bool probing = false;
    std::optional<QString> probeResult;
    bool probeNamedUnit = false;
    bool probeFailed = false;
    std::optional<DeviceProbe::Identity> probeSuggestion;
    std::optional<QString> staleProbeHost;
    std::optional<QString> unreachableNotice;
    std::optional<QString> probedName;
    std::optional<QString> autoName;
    // What the form proposed rather than the operator typed: the address block and the port of
    // the previous device of a batch, until the operator changes them.
    std::optional<QString> proposedHost;
    std::optional<int> carriedPort;
    bool addressFocused = false;
    QList<NetworkInterface> localInterfaces;
    QSet<QUuid> editingStandIn;
    QList<VTCaptureDevice> attachedPlayers;
    bool desktopVideoInstalled = true;
    // The destination's connection test: running, and the outcome line of the last one.
    bool transferTesting = false;
    std::optional<QString> transferTestResult;
    bool transferTestOK = false;
    // Why the last save wrote nothing (a keyring that refused the password).
    std::optional<QString> saveError;
    bool operator==(const EditorViewState &) const = default;
};

// The model behind the device editor: the inputs it was opened with, the draft record and the
// view state. Every edit goes through here; `changed` comes only when something really changed.
// The registry and the keyring are written only by add(), addAnother() and save().
class RouterEditorModel : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        EditorRules::Opening opening;
        QString openedAs;
        QPointer<AddDeviceFlow> flow;
        // Keyboard focus goes to the address field when the form first shows.
        bool focusAddress = true;
        std::function<void()> onFinish;
        std::function<void()> onShowReceipt;
    };

    RouterEditorModel(ConnectionStore &store, RouterConnection draft, Inputs inputs,
                      QObject *parent = nullptr);
    ~RouterEditorModel() override;

    // The three ways a host opens the editor.
    static RouterEditorModel *forTarget(ConnectionStore &store, const EditorTarget &target, QObject *parent);
    static RouterEditorModel *forSeed(ConnectionStore &store, const AddDeviceSeed &seed, AddDeviceFlow *flow,
                                      std::function<void()> onFinish, std::function<void()> onShowReceipt,
                                      QObject *parent);
    static RouterConnection freshRecord(RouterVendor vendor);

    ConnectionStore &store() const { return store_; }
    const RouterConnection &draft() const { return draft_; }
    const EditorViewState &view() const { return view_; }
    const EditorRules::Opening &opening() const { return inputs_.opening; }
    const QString &openedAs() const { return inputs_.openedAs; }
    AddDeviceFlow *flow() const { return inputs_.flow; }

    RouterVendor effectiveType() const { return EditorRules::effectiveType(draft_); }
    bool needsModel() const { return EditorRules::needsModel(draft_, inputs_.opening); }
    bool canSave() const { return EditorRules::canSave(draft_, inputs_.opening); }
    bool probeSpeaksThisType() const { return EditorRules::probeSpeaks(effectiveType()); }
    std::optional<QString> addressHint() const
    {
        return EditorRules::addressHint(draft_, inputs_.opening, view_.proposedHost);
    }
    QList<EditorRules::Section> sections() const { return EditorRules::sections(draft_, inputs_.opening); }
    std::optional<RouterConnection> duplicateOf() const;
    bool somethingLanded() const;

    // Runs once when the form is first shown: passwords, interfaces, the default name, focus.
    void startUp();

    // Edits of the draft.
    void setName(const QString &name);
    void setHost(const QString &host);
    void setPort(int port);
    void chooseType(RouterVendor type);
    void setSimulator(bool simulator);
    void chooseModel(const QString &id);
    void setAccentHue(std::optional<double> hue);
    void setSourceCount(int count);
    void setDestinationCount(int count);
    void setDeckIDText(const QString &text);
    void setLevelCount(int count);
    void setUDP(bool udp);
    void setPassword(TransferSecrets::Vault vault, const QString &password);
    void setTextField(QString RouterConnection::*field, const QString &value);
    // Any other edit of the draft (camera heads, controller settings).
    void change(const std::function<void(RouterConnection &)> &edit);
    void addCameraHead();
    void restoreStandardPort();
    // Focus leaving the address field tidies what was typed into a bare host and a port.
    void setAddressFocused(bool focused);
    void removeFromGroup();
    // Reads the attached Media Player 10G units, each time their section is shown.
    void readAttachedPlayers();
    // A Sony panel's stand-in cameras.
    void addStandIn();
    void recheckInterfaces();
    void setEditingStandIn(const QUuid &route, bool editing);
    StandInRules::RouteFacts liveFacts(const SonyProxyRoute &route) const;
    // The sweep for Sony cameras on the panel's network; made with its first use.
    SonyCameraBrowser &browser();
    void useFound(const SonyControllerDiscovery::Found &found);

    // An offload engine's destination and decks.
    void setDestination(const QString &text);
    void chooseDestinationFolder(const QString &path);
    // A password typed into the destination leaves the text and fills an empty password field.
    void liftDestinationPassword();
    void testTransferConnection();
    void followGroup(const std::optional<QUuid> &group);
    void editSources(const std::function<void(QList<TransferSource> &)> &change);

    // The address check.
    void identifyDevice();
    void applySuggestion();
    void apply(const DeviceProbe::Identity &answer);
    void forgetProbe(const std::optional<QString> &previousHost);
    // Return in the address field.
    void addressReturn();

    // Commits. Each answers with the reason nothing was written, when it was refused.
    std::expected<void, QString> save(bool keepOpen);
    std::expected<void, QString> add();
    std::expected<void, QString> addAnother();
    void cancel();
    // The strip's "Show": the add-device flow's receipt, when the opener gave one.
    void showReceipt();
    // The form leaves the screen: a running check stops.
    void close();

Q_SIGNALS:
    void changed();
    // The standalone sheet closes.
    void dismissRequested();

private:
    template <typename Edit>
    void edit(Edit &&change);
    void afterTypeChange(RouterVendor before);
    void finish();
    QCoro::Task<> check(QString host, CancelToken token);
    void finishCheck(const std::optional<DeviceProbe::Identity> &answer);
    std::expected<bool, QString> writePasswords();
    QString typedPassword(TransferSecrets::Vault vault) const;

    ConnectionStore &store_;
    RouterConnection draft_;
    Inputs inputs_;
    EditorViewState view_;
    std::optional<CancelToken> probeToken_;
    bool started_ = false;
    QPointer<SonyCameraBrowser> browser_;
};
