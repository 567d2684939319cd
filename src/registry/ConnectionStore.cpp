#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/ErrorReporter.h"
#include "core/JsonStoreFile.h"
#include "core/StoreLocation.h"
#include "registry/AutoSelection.h"
#include "registry/RegistryServices.h"
#include "registry/SpacesAndTabs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace {

const QString listFileName = QStringLiteral("connections.json");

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
        std::expected<RouterConnection, QString> record = RouterConnection::fromJson(array.at(index).toObject());
        if (!record)
            return std::unexpected(QStringLiteral("Device %1 of the list cannot be read: %2").arg(index + 1).arg(record.error()));
        list.append(std::move(*record));
    }
    return list;
}

}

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
    m_captureWatch.reset();
    // Controllers read the stores until they die, so they go before the stores do.
    const QList<RouterController *> controllers = findChildren<RouterController *>(Qt::FindDirectChildrenOnly);
    m_controllerCache.clear();
    qDeleteAll(controllers);
}

void ConnectionStore::start(const QString &folder)
{
    const QDir dir(folder);
    m_labels = std::make_unique<LabelStore>(dir.filePath(QStringLiteral("labels.json")));
    m_salvoStore = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
    m_panelStore = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
    const bool ownFolder = QDir(StoreLocation::directory()) == dir;
    m_multiViewPresets = std::make_unique<MultiViewPresetStore>(
        dir.filePath(QStringLiteral("multiviewpresets.json")),
        ownFolder ? MultiViewPresetStore::legacyPath() : dir.filePath(QStringLiteral("legacy-multiviewpresets.json")));
    m_commandStore = std::make_unique<CommandStore>(dir.filePath(QStringLiteral("commands.json")));
    m_cameraPresets = std::make_unique<CameraPresetStore>();
    m_groups = std::make_unique<DeviceGroupStore>(folder);
    m_links = std::make_unique<LinkStore>(dir.filePath(QStringLiteral("links.json")));

    m_storeURL = dir.filePath(listFileName);
    bool keptUnreadable = false;
    m_connections = load(m_storeURL, &keptUnreadable).value_or(seed());
    m_keepUnreadableFile = keptUnreadable;

    const QList<QUuid> converted = m_groups->migrateLegacyIfNeeded(m_connections);
    if (!converted.isEmpty()) {
        m_connections.removeIf([&](const RouterConnection &entry) { return converted.contains(entry.id); });
        save();
    }
    if (assignMissingDeckIDs())
        save();

    if (!m_connections.isEmpty())
        m_selection = SidebarSelection::device(m_connections.first().id);
    m_launchDefaultSelection = m_selection;
}

std::optional<QList<RouterConnection>> ConnectionStore::load(const QString &path, bool *setAsideFailed)
{
    JsonStoreFile::Loaded<QList<RouterConnection>> loaded =
        JsonStoreFile(QStringLiteral("ConnectionStore"), path).load<QList<RouterConnection>>(decodeList);
    if (setAsideFailed)
        *setAsideFailed = loaded.keptInPlace;
    if (loaded.keptInPlace) {
        const QString sentence = QStringLiteral("The unreadable device list %1 could not be moved aside, so it is kept "
                                                "and not written over until the device list changes.")
                                     .arg(QFileInfo(path).fileName());
        ErrorReporter::shared().record(QStringLiteral("store"), QStringLiteral("setAside.failed"),
                                       QStringLiteral("load.") + QFileInfo(path).completeBaseName(), sentence,
                                       ReportableError::Expectation::unexpected, QString(), LogSubsystem::store);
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

void ConnectionStore::save()
{
    // Most saves follow an edit of one entry: only changed entries are encoded again.
    QJsonArray array;
    QHash<QUuid, EncodedEntry> encoded;
    encoded.reserve(m_connections.size());
    for (const RouterConnection &entry : std::as_const(m_connections)) {
        if (m_ephemeralIDs.contains(entry.id))
            continue;
        const auto cached = m_encoded.constFind(entry.id);
        const QJsonObject object = cached != m_encoded.constEnd() && cached->record == entry ? cached->json : entry.toJson();
        encoded.insert(entry.id, EncodedEntry{entry, object});
        array.append(object);
    }
    m_encoded = std::move(encoded);
    if (m_keepUnreadableFile) {
        if (array.isEmpty())
            return;
        m_keepUnreadableFile = false;
    }
    (void)JsonStoreFile(QStringLiteral("ConnectionStore"), m_storeURL).save(QJsonDocument(array));
}

void ConnectionStore::setConnections(const QList<RouterConnection> &connections)
{
    if (connections == m_connections)
        return;
    m_connections = connections;
    Q_EMIT connectionsChanged();
}

void ConnectionStore::setSelection(const std::optional<SidebarSelection> &selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

std::optional<QUuid> ConnectionStore::selectedConnectionID() const
{
    if (!m_selection)
        return std::nullopt;
    if (const auto *device = std::get_if<SidebarSelection::Device>(&m_selection->value))
        return device->id;
    return std::nullopt;
}

std::optional<RouterConnection> ConnectionStore::selectedConnection() const
{
    const std::optional<QUuid> id = selectedConnectionID();
    const int index = id ? indexOf(*id) : -1;
    if (index < 0)
        return std::nullopt;
    return m_connections.at(index);
}

std::optional<DeviceGroup> ConnectionStore::selectedGroup() const
{
    if (!m_selection)
        return std::nullopt;
    if (const auto *group = std::get_if<SidebarSelection::Group>(&m_selection->value))
        return m_groups->group(group->id);
    return std::nullopt;
}

void ConnectionStore::windowLayout(bool phoneTree, bool isFirstReport)
{
    m_selectionNavigates = phoneTree;
    // In the compact tree the application opens on the list, unless the operator already chose.
    if (phoneTree && isFirstReport && m_launchDefaultSelection && m_launchDefaultSelection == m_selection)
        setSelection(std::nullopt);
    m_launchDefaultSelection.reset();
}

void ConnectionStore::setTransferPrompt(const std::optional<TransferPrompt> &prompt)
{
    if (prompt == m_transferPrompt)
        return;
    m_transferPrompt = prompt;
    Q_EMIT transferPromptChanged();
}

void ConnectionStore::setEditorTarget(const std::optional<EditorTarget> &target)
{
    if (target == m_editorTarget)
        return;
    m_editorTarget = target;
    Q_EMIT editorTargetChanged();
}

void ConnectionStore::setPanelsOwningUndoKey(int count)
{
    count = std::max(count, 0);
    if (count == m_panelsOwningUndoKey)
        return;
    m_panelsOwningUndoKey = count;
    Q_EMIT panelsOwningUndoKeyChanged();
}

void ConnectionStore::setUndoManager(UndoManager *undoManager)
{
    m_undoManager = undoManager;
}

int ConnectionStore::indexOf(const QUuid &id) const
{
    for (int index = 0; index < m_connections.size(); ++index) {
        if (m_connections.at(index).id == id)
            return index;
    }
    return -1;
}

RouterController *ConnectionStore::controller(const RouterConnection &record)
{
    if (RouterController *cached = m_controllerCache.value(record.id))
        return cached;
    const RouterConnection copy = record.vendor == RouterVendor::hyperDeckTransport ? offloadCopy(record) : record;
    auto *made = new RouterController(copy, m_labels.get(), m_salvoStore.get(), m_panelStore.get(), this);
    wire(*made, record.id);
    m_controllerCache.insert(record.id, made);
    return made;
}

RouterController *ConnectionStore::existingController(const QUuid &id) const
{
    return m_controllerCache.value(id);
}

void ConnectionStore::dropController(const QUuid &id)
{
    if (RouterController *dropped = m_controllerCache.take(id))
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
    made.onHardwareIdentified = [registry, id](const QString &hardwareID, const std::optional<QString> &name) {
        if (registry)
            registry->noteHardwareID(hardwareID, name, id);
    };
    made.onSessionEnded = [registry, id]() {
        if (registry)
            registry->forgetObservation(id);
    };
    made.onRecordPrefixReported = [registry, id]() {
        if (registry)
            registry->prefixReported(id);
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
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const TransferSource &a, const TransferSource &b) { return position(a) < position(b); });
    copy.transferSources = sources;
    return copy;
}
