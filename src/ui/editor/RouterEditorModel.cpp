#include "ui/editor/RouterEditorModel.h"

#include "control/RouterController.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/SonyCameraBrowser.h"
#include "drivers/devices/DeckLinkBridge.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/AddressSeed.h"
#include "ui/adddevice/AddressText.h"
#include "ui/editor/OffloadRules.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using EditorRules::Section;
using Vault = TransferSecrets::Vault;

namespace {

const QString newDeviceName = QStringLiteral("New Device");
constexpr auto checkDeadline = 2s;

// The ports a check tries: the one the operator gave, in the address or in the port field, comes
// first, so a device moved off its usual port is found; the usual ports of the probed types follow.
QList<DeviceProbe::Candidate> checkCandidates(RouterVendor type, int typedPort)
{
    QList<DeviceProbe::Candidate> usual = DeviceProbe::ports(type);
    if (typedPort < 1 || typedPort > 65535)
        return usual;
    const auto same = std::find_if(usual.begin(), usual.end(), [typedPort](const DeviceProbe::Candidate &c) {
        return c.port == typedPort;
    });
    DeviceProbe::Candidate first{typedPort, usual.first().vendor};
    if (same != usual.end()) {
        first = *same;
        usual.erase(same);
    }
    usual.prepend(first);
    return usual;
}

// The keyring vault a record's password belongs in, by its saved type.
std::optional<Vault> vaultOf(RouterVendor type)
{
    switch (type) {
    case RouterVendor::hyperDeckTransport:
        return Vault::hyperDeckTransport;
    case RouterVendor::pjlinkProjector:
        return Vault::pjlink;
    case RouterVendor::canonController:
        return Vault::canonController;
    default:
        return std::nullopt;
    }
}

} // namespace

RouterEditorModel::RouterEditorModel(ConnectionStore &store, RouterConnection draft, Inputs inputs,
                                     QObject *parent)
    : QObject(parent)
    , store_(store)
    , draft_(std::move(draft))
    , inputs_(std::move(inputs))
{
    // A password the device list held and the keyring could not take is said where the operator
    // types it again, beside the destination, rather than only in the log.
    if (const auto lost =
            TransferSecrets::lostSentence(draft_.id, TransferSecrets::Vault::hyperDeckTransport)) {
        view_.transferTestResult = *lost;
        view_.transferTestOK = false;
    }
}

RouterEditorModel::~RouterEditorModel()
{
    close();
}

RouterConnection RouterEditorModel::freshRecord(RouterVendor vendor)
{
    RouterConnection record;
    record.name = newDeviceName;
    record.vendor = vendor;
    record.port = RouterVendors::standardPort(vendor);
    return record;
}

RouterEditorModel *RouterEditorModel::forTarget(ConnectionStore &store, const EditorTarget &target,
                                                QObject *parent)
{
    if (const auto *existing = std::get_if<EditorTarget::Existing>(&target.value)) {
        Inputs inputs;
        inputs.opening = {.isNew = false, .openedVendor = existing->connection.vendor};
        inputs.openedAs = existing->connection.name;
        return new RouterEditorModel(store, existing->connection, std::move(inputs), parent);
    }
    const auto &fresh = std::get<EditorTarget::New>(target.value);
    Inputs inputs;
    inputs.openedAs = newDeviceName;
    return new RouterEditorModel(store, freshRecord(fresh.vendor), std::move(inputs), parent);
}

RouterEditorModel *RouterEditorModel::forSeed(ConnectionStore &store, const AddDeviceSeed &seed,
                                              AddDeviceFlow *flow, std::function<void()> onFinish,
                                              std::function<void()> onShowReceipt, QObject *parent)
{
    Inputs inputs;
    inputs.opening = {.isNew = true, .isEmbedded = true, .addressFromDevice = seed.fromDiscovery};
    inputs.openedAs = seed.draft.name;
    inputs.flow = flow;
    inputs.focusAddress = seed.focusAddress;
    inputs.onFinish = std::move(onFinish);
    inputs.onShowReceipt = std::move(onShowReceipt);
    auto *model = new RouterEditorModel(store, seed.draft, std::move(inputs), parent);
    model->view_.unreachableNotice = seed.unreachableNotice;
    model->view_.autoName = seed.autoName;
    // The seed's port is the type's or the previous device's, never one typed here; an address it
    // brings is the previous device's block.
    model->view_.carriedPort = seed.draft.port;
    if (!seed.fromDiscovery && !seed.draft.host.isEmpty())
        model->view_.proposedHost = seed.draft.host;
    return model;
}

template <typename Edit>
void RouterEditorModel::edit(Edit &&change)
{
    const RouterConnection draftBefore = draft_;
    const EditorViewState viewBefore = view_;
    const RouterVendor typeBefore = effectiveType();
    change();
    if (effectiveType() != typeBefore)
        afterTypeChange(typeBefore);
    if (draft_ != draftBefore || view_ != viewBefore)
        Q_EMIT changed();
}

void RouterEditorModel::afterTypeChange(RouterVendor before)
{
    const RouterVendor after = effectiveType();
    if (after == RouterVendor::sonyController && view_.localInterfaces.isEmpty())
        view_.localInterfaces = NetworkInterface::all();
    const bool carried = view_.carriedPort && draft_.port == *view_.carriedPort;
    draft_.port = EditorRules::portAfterTypeChange(draft_, before, carried);
    // From here the port is the new type's, or one the operator chose.
    view_.carriedPort.reset();
    if (inputs_.opening.isNew && view_.autoName && draft_.name == *view_.autoName) {
        draft_.name = store_.defaultName(after);
        view_.autoName = draft_.name;
    }
}

std::optional<RouterConnection> RouterEditorModel::duplicateOf() const
{
    const QList<RouterConnection> found = store_.duplicates(draft_);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool RouterEditorModel::somethingLanded() const
{
    return inputs_.flow && !inputs_.flow->landed(store_).isEmpty();
}

void RouterEditorModel::startUp()
{
    if (started_)
        return;
    started_ = true;
    edit([this] {
        const RouterVendor type = effectiveType();
        if (type == RouterVendor::sonyController)
            view_.localInterfaces = NetworkInterface::all();
        if (const std::optional<Vault> vault = vaultOf(type)) {
            const QString stored = TransferSecrets::password(draft_.id, *vault);
            if (*vault == Vault::hyperDeckTransport)
                view_.transferPassword = stored;
            else if (*vault == Vault::pjlink)
                view_.pjlinkPassword = stored;
            else
                view_.canonPassword = stored;
        }
        if (!inputs_.opening.isNew)
            return;
        if (draft_.name == newDeviceName) {
            draft_.name = store_.defaultName(type);
            view_.autoName = draft_.name;
        }
        if (inputs_.focusAddress && EditorRules::takesAddress(draft_) && !needsModel())
            view_.addressFocused = true;
    });
}

void RouterEditorModel::setName(const QString &name)
{
    edit([&] { draft_.name = name; });
}

void RouterEditorModel::setHost(const QString &host)
{
    if (host == draft_.host)
        return;
    edit([&] {
        const QString previous = draft_.host;
        draft_.host = host;
        view_.proposedHost.reset();
        forgetProbe(previous);
    });
}

void RouterEditorModel::setPort(int port)
{
    if (port == draft_.port)
        return;
    edit([&] {
        draft_.port = port;
        view_.carriedPort.reset();
    });
}

void RouterEditorModel::restoreStandardPort()
{
    setPort(EditorRules::standardPort(draft_));
}

void RouterEditorModel::chooseType(RouterVendor type)
{
    edit([&] {
        const RouterVendor current = effectiveType();
        const bool keepCamera =
            type == RouterVendor::viscaCamera && RouterVendors::kind(current) == DeviceKind::camera;
        const RouterVendor chosen = keepCamera ? current : type;
        if (EditorRules::isReal(draft_))
            draft_.vendor = chosen;
        else
            draft_.simulates = chosen;
        if (RouterVendors::kind(chosen) != DeviceKind::camera)
            draft_.cameraModelName.reset();
    });
}

void RouterEditorModel::setSimulator(bool simulator)
{
    if (simulator != EditorRules::isReal(draft_))
        return;
    edit([&] {
        const RouterVendor type = effectiveType();
        if (simulator) {
            draft_.vendor = RouterVendor::simulator;
            draft_.simulates = type;
        } else {
            draft_.vendor = type;
            draft_.simulates.reset();
        }
    });
}

void RouterEditorModel::chooseModel(const QString &id)
{
    const std::optional<PTZModel> model = PTZModel::named(id);
    if (!model)
        return;
    edit([&] {
        model->apply(draft_);
        if (inputs_.opening.isNew && trimSpacesAndTabs(draft_.host).isEmpty() &&
            EditorRules::takesAddress(draft_))
            view_.addressFocused = true;
    });
}

void RouterEditorModel::setAccentHue(std::optional<double> hue)
{
    edit([&] { draft_.accentHue = hue; });
}

void RouterEditorModel::setSourceCount(int count)
{
    const EditorRules::SizeRange range = EditorRules::sizeRange(draft_);
    edit([&] { draft_.simSourceCount = std::clamp(count, range.low, range.high); });
}

void RouterEditorModel::setDestinationCount(int count)
{
    const EditorRules::SizeRange range = EditorRules::sizeRange(draft_);
    edit([&] { draft_.simDestinationCount = std::clamp(count, range.low, range.high); });
}

void RouterEditorModel::setDeckIDText(const QString &text)
{
    edit([&] { draft_.deckID = EditorRules::deckIDFromTyped(text); });
}

void RouterEditorModel::setLevelCount(int count)
{
    edit([&] { draft_.levelCountRaw = std::clamp(count, 1, 32); });
}

void RouterEditorModel::setUDP(bool udp)
{
    edit([&] { EditorRules::chooseUDP(draft_, udp); });
}

void RouterEditorModel::setTextField(QString RouterConnection::*field, const QString &value)
{
    edit([&] { draft_.*field = value; });
}

void RouterEditorModel::change(const std::function<void(RouterConnection &)> &edit)
{
    this->edit([&] { edit(draft_); });
}

void RouterEditorModel::addCameraHead()
{
    edit([this] {
        CameraEndpoint head;
        head.number = EditorRules::nextCameraNumber(draft_);
        head.name = QStringLiteral("Camera %1").arg(head.number);
        head.port = draft_.port;
        draft_.cameras.append(head);
    });
}

void RouterEditorModel::setPassword(Vault vault, const QString &password)
{
    edit([&] {
        if (vault == Vault::hyperDeckTransport)
            view_.transferPassword = password;
        else if (vault == Vault::pjlink)
            view_.pjlinkPassword = password;
        else
            view_.canonPassword = password;
    });
}

QString RouterEditorModel::typedPassword(Vault vault) const
{
    if (vault == Vault::hyperDeckTransport)
        return view_.transferPassword;
    return vault == Vault::pjlink ? view_.pjlinkPassword : view_.canonPassword;
}

void RouterEditorModel::setAddressFocused(bool focused)
{
    if (focused == view_.addressFocused)
        return;
    edit([&] {
        view_.addressFocused = focused;
        if (focused)
            return;
        const AddressText::Parsed parsed = AddressText::parse(draft_.host);
        if (parsed.host != draft_.host) {
            const QString previous = draft_.host;
            draft_.host = parsed.host;
            forgetProbe(previous);
        }
        if (parsed.port && *parsed.port >= 1 && *parsed.port <= 65535 && *parsed.port != draft_.port) {
            draft_.port = *parsed.port;
            view_.carriedPort.reset();
        }
    });
}

void RouterEditorModel::removeFromGroup()
{
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (group.memberIDs.contains(draft_.id)) {
            store_.groups().removeMember(draft_.id, group.id);
            Q_EMIT changed();
            return;
        }
    }
}

void RouterEditorModel::readAttachedPlayers()
{
    edit([this] {
        view_.desktopVideoInstalled = DeckLinkBridge::driverAvailable();
        if (view_.desktopVideoInstalled)
            view_.attachedPlayers = EditorRules::mediaPlayers(DeckLinkBridge::devices());
    });
}

void RouterEditorModel::addStandIn()
{
    edit([this] { draft_.sonyProxyRoutes.append(StandInRules::nextRoute(draft_, view_.localInterfaces)); });
}

void RouterEditorModel::recheckInterfaces()
{
    edit([this] { view_.localInterfaces = NetworkInterface::all(); });
}

void RouterEditorModel::setEditingStandIn(const QUuid &route, bool editing)
{
    edit([&] {
        if (editing)
            view_.editingStandIn.insert(route);
        else
            view_.editingStandIn.remove(route);
    });
}

StandInRules::RouteFacts RouterEditorModel::liveFacts(const SonyProxyRoute &route) const
{
    if (inputs_.opening.isNew)
        return {};
    const RouterController *controller = store_.existingController(draft_.id);
    const bool connected = controller && controller->status().is<ConnectionStatus::Connected>();
    return StandInRules::facts(connected ? controller->deviceConfig().raw : QMap<QString, QString>(),
                               connected, false, route);
}

SonyCameraBrowser &RouterEditorModel::browser()
{
    if (!browser_)
        browser_ = new SonyCameraBrowser(this);
    return *browser_;
}

void RouterEditorModel::useFound(const SonyControllerDiscovery::Found &found)
{
    edit([&] { StandInRules::use(draft_, found, view_.localInterfaces); });
}

void RouterEditorModel::identifyDevice()
{
    const QString host = draft_.host.trimmed();
    if (host.isEmpty() || view_.probing)
        return;
    if (probeToken_)
        probeToken_->cancel();
    edit([this] {
        view_.probing = true;
        view_.probeResult.reset();
        view_.probeSuggestion.reset();
        view_.staleProbeHost.reset();
        view_.probeFailed = false;
        view_.probeNamedUnit = false;
    });
    probeToken_ = CancelToken();
    runDetached(check(host, *probeToken_));
}

QCoro::Task<> RouterEditorModel::check(QString host, CancelToken token)
{
    // The editor may close while a wait runs: after each wait only the guarded pointer is used.
    QPointer<RouterEditorModel> self(this);
    const AddressText::Parsed address = AddressText::parse(host);
    host = address.host;
    const QList<DeviceProbe::Candidate> candidates =
        checkCandidates(effectiveType(), address.port.value_or(draft_.port));
    std::optional<DeviceProbe::Identity> answer;
    for (const DeviceProbe::Candidate &candidate : candidates) {
        if (candidate.vendor == RouterVendor::blackmagicHyperDeck) {
            answer = co_await DeviceProbe::hyperDeckIdentity(host, candidate.port, checkDeadline, token);
        } else {
            const std::optional<QString> greeting =
                co_await DeviceProbe::greeting(host, candidate.port, checkDeadline, token);
            if (greeting)
                answer = DeviceProbe::classify(*greeting, candidate.port, candidate.vendor);
        }
        if (!self || token.isCancelled())
            co_return;
        if (answer)
            break;
    }
    self->finishCheck(answer);
}

void RouterEditorModel::finishCheck(const std::optional<DeviceProbe::Identity> &answer)
{
    probeToken_.reset();
    edit([&] {
        view_.probing = false;
        if (!answer)
            view_.probeFailed = true;
        else if (answer->vendor != effectiveType())
            view_.probeSuggestion = answer;
    });
    if (answer && answer->vendor == effectiveType())
        apply(*answer);
}

void RouterEditorModel::applySuggestion()
{
    if (view_.probeSuggestion)
        apply(*view_.probeSuggestion);
}

void RouterEditorModel::apply(const DeviceProbe::Identity &answer)
{
    edit([&] {
        if (draft_.vendor == RouterVendor::simulator)
            draft_.simulates = answer.vendor;
        else
            draft_.vendor = answer.vendor;
        draft_.port = answer.port;
        const bool replaceName = (view_.autoName && draft_.name == *view_.autoName) ||
            draft_.name.isEmpty() || draft_.name == newDeviceName;
        if (replaceName) {
            draft_.name = answer.name.value_or(answer.model.value_or(store_.defaultName(answer.vendor)));
            view_.probedName = answer.name ? answer.name : std::nullopt;
            view_.autoName.reset();
        }
        if (answer.hardwareID)
            draft_.hardwareID = answer.hardwareID;
        view_.probeSuggestion.reset();
        view_.probeNamedUnit = answer.name.has_value();
        view_.probeResult = EditorRules::answerLine(answer);
    });
    // The answer's own port stands, whatever the type change proposed.
    edit([&] { draft_.port = answer.port; });
}

void RouterEditorModel::forgetProbe(const std::optional<QString> &previousHost)
{
    edit([&] {
        if (probeToken_) {
            probeToken_->cancel();
            probeToken_.reset();
        }
        view_.probing = false;
        if (view_.probeResult || view_.probeSuggestion) {
            const bool blankBefore = !previousHost || previousHost->trimmed().isEmpty();
            view_.staleProbeHost = blankBefore ? std::nullopt : previousHost;
        }
        view_.probeResult.reset();
        view_.probeSuggestion.reset();
        view_.probeNamedUnit = false;
        view_.probeFailed = false;
        if (inputs_.opening.isNew)
            draft_.hardwareID.reset();
    });
}

void RouterEditorModel::addressReturn()
{
    if (probeSpeaksThisType())
        identifyDevice();
    else if (canSave())
        inputs_.opening.isNew ? (void)add() : (void)save(false);
}

std::expected<bool, QString> RouterEditorModel::writePasswords()
{
    const std::optional<Vault> vault = vaultOf(draft_.vendor);
    if (!vault)
        return false;
    const QString typed = typedPassword(*vault);
    if (typed == TransferSecrets::password(draft_.id, *vault))
        return false;
    const auto written = TransferSecrets::setPassword(typed, draft_.id, *vault);
    if (!written)
        return std::unexpected(written.error().text());
    return true;
}

std::expected<void, QString> RouterEditorModel::save(bool keepOpen)
{
    if (const std::optional<QString> refused = OffloadRules::refusal(draft_.transferServerURL)) {
        edit([&] { view_.saveError = *refused; });
        return std::unexpected(*refused);
    }
    liftDestinationPassword();
    edit([this] {
        const AddressText::Parsed parsed = AddressText::parse(draft_.host);
        if (parsed.host != draft_.host)
            draft_.host = parsed.host;
        if (parsed.port)
            draft_.port = *parsed.port;
    });
    const std::expected<bool, QString> passwords = writePasswords();
    if (!passwords) {
        edit([&] { view_.saveError = passwords.error(); });
        return std::unexpected(passwords.error());
    }
    edit([this] { view_.saveError.reset(); });
    if (inputs_.opening.isNew) {
        ConnectionAddOptions options{.persist = true, .select = !inputs_.opening.isEmbedded};
        if (!EditorRules::isReal(draft_)) {
            // A simulator lives in memory and its form has no address field: an address typed
            // before the switch, or proposed for the next entry, is not its own.
            edit([this] { draft_.host.clear(); });
            options.at = store_.simulatorInsertionIndex(draft_.name);
            store_.add(draft_, options);
            if (RouterController *controller = store_.controller(draft_))
                controller->connect();
        } else {
            store_.add(draft_, options);
        }
        if (!keepOpen)
            finish();
        return {};
    }
    const auto saved = std::find_if(store_.connections().cbegin(), store_.connections().cend(),
                                    [this](const RouterConnection &entry) { return entry.id == draft_.id; });
    const bool unchanged = saved != store_.connections().cend() && *saved == draft_ && !*passwords;
    if (!unchanged)
        store_.update(draft_);
    finish();
    return {};
}

std::expected<void, QString> RouterEditorModel::add()
{
    liftDestinationPassword();
    const auto saved = save(true);
    if (!saved)
        return saved;
    // The record as saved, its address read into a host and a port: the next one of a batch is
    // proposed from it.
    if (inputs_.flow)
        inputs_.flow->record(draft_, AddDeviceFlow::Origin::form);
    if (inputs_.onShowReceipt)
        inputs_.onShowReceipt();
    else
        finish();
    return {};
}

std::expected<void, QString> RouterEditorModel::addAnother()
{
    liftDestinationPassword();
    const auto saved = save(true);
    if (!saved)
        return saved;
    // As saved, "10.0.0.21:9991" typed into the address read as its host and its port.
    const RouterConnection copy = draft_;
    if (inputs_.flow)
        inputs_.flow->record(copy, AddDeviceFlow::Origin::form);
    edit([&] {
        const QString name = store_.defaultName(EditorRules::effectiveType(copy));
        draft_ = reseeded(copy, name);
        draft_.port = copy.port;
        // Only an entry with an address proposes the next one's.
        if (!EditorRules::takesAddress(copy))
            draft_.host.clear();
        view_.proposedHost = draft_.host.isEmpty() ? std::nullopt : std::optional(draft_.host);
        view_.carriedPort = draft_.port;
        view_.autoName = name;
        view_.probedName.reset();
        view_.addressFocused = !needsModel();
        forgetProbe(std::nullopt);
        view_.staleProbeHost.reset();
        view_.unreachableNotice.reset();
    });
    return {};
}

void RouterEditorModel::cancel()
{
    finish();
}

void RouterEditorModel::showReceipt()
{
    if (inputs_.onShowReceipt)
        inputs_.onShowReceipt();
}

void RouterEditorModel::finish()
{
    if (inputs_.onFinish)
        inputs_.onFinish();
    else
        Q_EMIT dismissRequested();
}

void RouterEditorModel::close()
{
    if (browser_)
        browser_->stop();
    if (probeToken_) {
        probeToken_->cancel();
        probeToken_.reset();
    }
    view_.probing = false;
}

#include "moc_RouterEditorModel.cpp"
