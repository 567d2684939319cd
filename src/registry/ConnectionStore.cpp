#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/ErrorReporter.h"
#include "core/JsonStoreFile.h"
#include "core/StoreLocation.h"
#include "core/TextRules.h"
#include "registry/RegistryServices.h"
#include "registry/StoredPasswords.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

const QString listFileName = QStringLiteral("connections.json");

// What an entry's saved form held that this build does not read (a key a newer build wrote, a
// value written out that this build takes for its default) stays when the entry is written again:
// without it the entry reads the same here, and the build that wrote it reads it.
QJsonObject encodedKeeping(const RouterConnection &entry, const QJsonObject &saved)
{
    QJsonObject object = entry.toJson();
    // Most saved keys are written again; only the others are read, and only then the saved form.
    std::optional<std::expected<RouterConnection, QString>> read;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        if (object.contains(it.key()))
            continue;
        if (!read)
            read = RouterConnection::fromJson(saved);
        QJsonObject without = saved;
        without.remove(it.key());
        if (*read && RouterConnection::fromJson(without) == *read)
            object.insert(it.key(), it.value());
    }
    return object;
}

std::expected<QList<RouterConnection>, QString> decodeList(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The file does not hold a list of devices."));
    const QJsonArray array = document.array();
    QList<RouterConnection> list;
    list.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        if (!array.at(index).isObject())
            return std::unexpected(QStringLiteral("Device %1 of the list is not a record.").arg(index + 1));
        std::expected<RouterConnection, QString> record =
            RouterConnection::fromJson(array.at(index).toObject());
        if (!record)
            return std::unexpected(QStringLiteral("Device %1 of the list cannot be read: %2")
                                       .arg(index + 1)
                                       .arg(record.error()));
        list.append(std::move(*record));
    }
    return list;
}

} // namespace

ConnectionStore::ConnectionStore(QObject *parent)
    : QObject(parent)
{
    start(StoreLocation::directory());
}

ConnectionStore::ConnectionStore(const QString &folder, QObject *parent)
    : QObject(parent)
{
    start(folder);
}

ConnectionStore::~ConnectionStore()
{
    captureWatch_.reset();
    // Controllers read the stores until they die, so they go before the stores do.
    const QList<RouterController *> controllers =
        findChildren<RouterController *>(Qt::FindDirectChildrenOnly);
    controllerCache_.clear();
    qDeleteAll(controllers);
}

void ConnectionStore::start(const QString &folder)
{
    decks_ = std::make_unique<DeckRack>(*this);
    QObject::connect(decks_.get(), &DeckRack::rackNamingChanged, this, &ConnectionStore::rackNamingChanged);
    prefixes_ = std::make_unique<RecordPrefixKeeper>(*this, *decks_);
    launch_ = std::make_unique<LaunchConnector>(*this);

    const QDir dir(folder);
    labels_ = std::make_unique<LabelStore>(dir.filePath(QStringLiteral("labels.json")));
    salvoStore_ = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
    panelStore_ = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
    const bool ownFolder = QDir(StoreLocation::directory()) == dir;
    multiViewPresets_ = std::make_unique<MultiViewPresetStore>(
        dir.filePath(QStringLiteral("multiviewpresets.json")),
        ownFolder ? MultiViewPresetStore::legacyPath()
                  : dir.filePath(QStringLiteral("legacy-multiviewpresets.json")));
    commandStore_ = std::make_unique<CommandStore>(dir.filePath(QStringLiteral("commands.json")));
    cameraPresets_ = std::make_unique<CameraPresetStore>();
    groups_ = std::make_unique<DeviceGroupStore>(folder);
    links_ = std::make_unique<LinkStore>(dir.filePath(QStringLiteral("links.json")));

    storeURL_ = dir.filePath(listFileName);
    bool keptUnreadable = false;
    QJsonArray saved;
    connections_ = load(storeURL_, &keptUnreadable, &saved).value_or(seed());
    keepUnreadableFile_ = keptUnreadable;
    // Each entry's saved form is what it is written again from, so that what this build does not
    // read survives the rewrites below.
    for (qsizetype i = 0; i < saved.size() && i < connections_.size(); ++i)
        encoded_.insert(connections_[i].id, EncodedEntry{connections_[i], saved[i].toObject()});
    // A list written before passwords left destination addresses is written again without them.
    if (StoredPasswords::lift(connections_))
        save();

    const QList<QUuid> converted = groups_->migrateLegacyIfNeeded(connections_);
    if (!converted.isEmpty()) {
        connections_.removeIf([&](const RouterConnection &entry) { return converted.contains(entry.id); });
        save();
    }
    if (assignMissingDeckIDs())
        save();

    if (!connections_.isEmpty())
        selection_ = SidebarSelection::device(connections_.first().id);
    launchDefaultSelection_ = selection_;
}

std::optional<QList<RouterConnection>> ConnectionStore::load(const QString &path, bool *setAsideFailed,
                                                             QJsonArray *saved)
{
    JsonStoreFile::Loaded<QList<RouterConnection>> loaded =
        JsonStoreFile(QStringLiteral("ConnectionStore"), path)
            .load<QList<RouterConnection>>([saved](const QJsonDocument &document) {
                auto list = decodeList(document);
                if (list && saved)
                    *saved = document.array();
                return list;
            });
    if (setAsideFailed)
        *setAsideFailed = loaded.keptInPlace;
    if (loaded.keptInPlace) {
        const QString sentence =
            QStringLiteral("The unreadable device list %1 could not be moved aside, so it is kept "
                           "and not written over.")
                .arg(QFileInfo(path).fileName());
        ErrorReporter::shared().record(QStringLiteral("store"), QStringLiteral("setAside.failed"),
                                       QStringLiteral("load.") + QFileInfo(path).completeBaseName(), sentence,
                                       ReportableError::Expectation::unexpected, QString(),
                                       LogSubsystem::store);
    }
    if (loaded.status == JsonStoreFile::Status::missing)
        return std::nullopt;
    return std::move(loaded.value);
}

QList<RouterConnection> ConnectionStore::seed()
{
    RouterConnection demo;
    demo.name = QStringLiteral("Demo Device");
    demo.vendor = RouterVendor::simulator;
    demo.host.clear();
    demo.port = 0;
    demo.simSourceCount = 16;
    demo.simDestinationCount = 16;
    return {demo};
}

std::expected<void, QString> ConnectionStore::save()
{
    // Most saves follow an edit of one entry: only changed entries are encoded again.
    QJsonArray array;
    QHash<QUuid, EncodedEntry> encoded;
    encoded.reserve(connections_.size());
    for (const RouterConnection &entry : std::as_const(connections_)) {
        if (ephemeralIDs_.contains(entry.id))
            continue;
        const auto cached = encoded_.constFind(entry.id);
        const QJsonObject object = cached == encoded_.constEnd() ? entry.toJson()
            : cached->record == entry                            ? cached->json
                                                                 : encodedKeeping(entry, cached->json);
        encoded.insert(entry.id, EncodedEntry{entry, object});
        array.append(object);
    }
    encoded_ = std::move(encoded);
    if (keepUnreadableFile_) {
        if (array.isEmpty())
            return {};
        if (auto cleared = moveUnreadableFileAside(); !cleared) {
            Q_EMIT saveFailed(cleared.error());
            return cleared;
        }
    }
    auto written = JsonStoreFile(QStringLiteral("ConnectionStore"), storeURL_).save(QJsonDocument(array));
    if (!written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    return written;
}

// The unreadable list kept at load is never written over: it is moved aside first, and while it
// cannot be, the list is not saved.
std::expected<void, QString> ConnectionStore::moveUnreadableFileAside()
{
    if (QFileInfo::exists(storeURL_) && !JsonStoreFile::moveAside(storeURL_))
        return std::unexpected(
            QStringLiteral("The unreadable device list %1 could not be moved aside (%2), so it is kept and "
                           "the device list is not saved until it is moved out of the folder.")
                .arg(QFileInfo(storeURL_).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    keepUnreadableFile_ = false;
    return {};
}

void ConnectionStore::setConnections(const QList<RouterConnection> &connections)
{
    if (connections == connections_)
        return;
    connections_ = connections;
    Q_EMIT connectionsChanged();
}

void ConnectionStore::setSelection(const std::optional<SidebarSelection> &selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    Q_EMIT selectionChanged();
}

std::optional<QUuid> ConnectionStore::selectedConnectionID() const
{
    if (!selection_)
        return std::nullopt;
    if (const auto *device = std::get_if<SidebarSelection::Device>(&selection_->value))
        return device->id;
    return std::nullopt;
}

std::optional<RouterConnection> ConnectionStore::selectedConnection() const
{
    const std::optional<QUuid> id = selectedConnectionID();
    const int index = id ? indexOf(*id) : -1;
    if (index < 0)
        return std::nullopt;
    return connections_.at(index);
}

std::optional<DeviceGroup> ConnectionStore::selectedGroup() const
{
    if (!selection_)
        return std::nullopt;
    if (const auto *group = std::get_if<SidebarSelection::Group>(&selection_->value))
        return groups_->group(group->id);
    return std::nullopt;
}

void ConnectionStore::windowLayout(bool phoneTree, bool isFirstReport)
{
    selectionNavigates_ = phoneTree;
    // In the compact tree the application opens on the list, unless the operator already chose.
    if (phoneTree && isFirstReport && launchDefaultSelection_ && launchDefaultSelection_ == selection_)
        setSelection(std::nullopt);
    launchDefaultSelection_.reset();
}

void ConnectionStore::setTransferPrompt(const std::optional<TransferPrompt> &prompt)
{
    if (prompt == transferPrompt_)
        return;
    transferPrompt_ = prompt;
    Q_EMIT transferPromptChanged();
}

void ConnectionStore::setEditorTarget(const std::optional<EditorTarget> &target)
{
    if (target == editorTarget_)
        return;
    editorTarget_ = target;
    Q_EMIT editorTargetChanged();
}

void ConnectionStore::setPanelsOwningUndoKey(int count)
{
    count = std::max(count, 0);
    if (count == panelsOwningUndoKey_)
        return;
    panelsOwningUndoKey_ = count;
    Q_EMIT panelsOwningUndoKeyChanged();
}

void ConnectionStore::setUndoManager(UndoManager *undoManager)
{
    undoManager_ = undoManager;
}

int ConnectionStore::indexOf(const QUuid &id) const
{
    for (int index = 0; index < connections_.size(); ++index) {
        if (connections_.at(index).id == id)
            return index;
    }
    return -1;
}

RouterController *ConnectionStore::controller(const RouterConnection &record)
{
    if (RouterController *cached = controllerCache_.value(record.id))
        return cached;
    const RouterConnection copy =
        record.vendor == RouterVendor::hyperDeckTransport ? offloadCopy(record) : record;
    auto *made = new RouterController(copy, labels_.get(), salvoStore_.get(), panelStore_.get(), this);
    wire(*made, record.id);
    controllerCache_.insert(record.id, made);
    return made;
}

RouterController *ConnectionStore::existingController(const QUuid &id) const
{
    return controllerCache_.value(id);
}

void ConnectionStore::dropController(const QUuid &id)
{
    RouterController *dropped = controllerCache_.take(id);
    if (!dropped)
        return;
    Q_EMIT controllerRetiring(id);
    dropped->deleteLater();
}

void ConnectionStore::wire(RouterController &made, const QUuid &id)
{
    // The controller may outlive the registry by a turn of the event loop; its callbacks then
    // find no registry and do nothing.
    const QPointer<ConnectionStore> registry(this);
    made.onDeviceNamed = [registry, id](const QString &name) {
        if (registry)
            registry->adoptReportedName(name, id);
    };
    made.onHardwareIdentified = [registry, id](const QString &hardwareID,
                                               const std::optional<QString> &name) {
        if (registry)
            registry->noteHardwareID(hardwareID, name, id);
    };
    made.onSessionEnded = [registry, id]() {
        if (registry)
            registry->forgetObservation(id);
    };
    made.onRecordPrefixReported = [registry, id]() {
        if (registry)
            registry->prefixes_->prefixReported(id);
    };
    made.onReport = [id](const RouterController::Report &report) {
        if (ReportPublisher *osc = RegistryServices::shared().osc)
            osc->publish(report, id);
    };
}

// An offload engine reads one source per deck address, named and identified after the deck
// saved there, in rack order; only the controller's copy carries this list.
RouterConnection ConnectionStore::offloadCopy(const RouterConnection &record) const
{
    RouterConnection copy = record;
    QList<TransferSource> sources = oneSourcePerHost(sourcesToRead(record));
    for (TransferSource &source : sources) {
        const QList<RouterConnection> decks = deckEntries(source.host);
        if (decks.size() == 1)
            source.name = decks.first().name;
        source.hardwareID = expectation(source.host);
    }
    const QHash<QString, int> order = rackOrder();
    const auto position = [&](const TransferSource &source) {
        return order.value(trimSpacesAndTabs(source.host), std::numeric_limits<int>::max());
    };
    std::stable_sort(sources.begin(), sources.end(), [&](const TransferSource &a, const TransferSource &b) {
        return position(a) < position(b);
    });
    copy.transferSources = sources;
    return copy;
}

#include "moc_ConnectionStore.cpp"
