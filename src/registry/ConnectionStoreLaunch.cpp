#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "drivers/devices/DeckLinkBridge.h"
#include "registry/AutoSelection.h"

namespace {

bool isBusy(const RouterController &controller)
{
    return controller.status().is<ConnectionStatus::Connecting>() || controller.isConnected();
}

RouterConnection captureEntry(const VTCaptureDevice &device)
{
    RouterConnection entry;
    entry.name = device.displayName;
    entry.vendor = RouterVendor::blackmagicCapture;
    entry.host = device.persistentID;
    entry.port = 0;
    entry.busName = device.busName;
    return entry;
}

}

bool ConnectionStore::isLaunchConnected(const RouterConnection &record)
{
    switch (record.vendor) {
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return false;
    default:
        return true;
    }
}

void ConnectionStore::autoConnectOnLaunch(bool selectWinner)
{
    if (m_didRunLaunchConnect)
        return;
    m_didRunLaunchConnect = true;
    if (!Preferences::autoConnectOnLaunch())
        return;
    startReconnectSupervisor();

    QList<QUuid> candidates;
    const QList<RouterConnection> entries = m_connections;
    for (const RouterConnection &entry : entries) {
        if (!isLaunchConnected(entry))
            continue;
        RouterController *live = controller(entry);
        if (live->status().is<ConnectionStatus::Disconnected>())
            live->connect();
        if (entry.vendor != RouterVendor::simulator)
            candidates.append(entry.id);
    }
    if (!selectWinner || m_selectionNavigates || candidates.isEmpty())
        return;

    cancelAutoSelection();
    m_autoSelectTask = std::make_unique<AutoSelection>();
    m_autoSelectTask->launchSelection = m_selection;
    m_autoSelectTask->candidates = candidates;
    ClockTimer &timer = m_autoSelectTask->timer;
    QObject::connect(&timer, &ClockTimer::timeout, this, &ConnectionStore::autoSelectPass);
    timer.start(autoSelectPassMs);
}

void ConnectionStore::cancelAutoSelection()
{
    m_autoSelectTask.reset();
}

// While the selection stays what it was at launch, the first candidate in list order that is
// connected becomes the selection; any other selection ends the search for good.
void ConnectionStore::autoSelectPass()
{
    const int pass = m_autoSelectTask->passes++;
    if (m_selection != m_autoSelectTask->launchSelection || m_selectionNavigates) {
        cancelAutoSelection();
        return;
    }
    const QList<QUuid> candidates = m_autoSelectTask->candidates;
    for (const QUuid &id : candidates) {
        const int index = indexOf(id);
        if (index < 0)
            continue;
        if (controller(m_connections.at(index))->isConnected()) {
            cancelAutoSelection();
            setSelection(SidebarSelection::device(id));
            return;
        }
    }
    if (pass + 1 >= autoSelectPasses)
        cancelAutoSelection();
}

void ConnectionStore::startReconnectSupervisor()
{
    m_reconnectTask = std::make_unique<ClockTimer>(redialPassMs, ClockTimer::Kind::repeating);
    QObject::connect(m_reconnectTask.get(), &ClockTimer::timeout, this, &ConnectionStore::redialDueDevices);
    m_reconnectTask->start();
}

void ConnectionStore::redialDueDevices()
{
    if (!Preferences::autoConnectOnLaunch())
        return;
    const QDateTime now = Clock::now();
    const QList<RouterConnection> entries = m_connections;
    for (const RouterConnection &entry : entries) {
        if (!isLaunchConnected(entry))
            continue;
        if (RouterController *live = existingController(entry.id))
            live->redialIfDue(now);
    }
}

void ConnectionStore::startWatchingCaptureDevices()
{
    if (m_captureWatch || !DeckLinkBridge::driverAvailable())
        return;
    m_captureWatch = std::make_unique<ClockTimer>(captureWatchMs, ClockTimer::Kind::repeating);
    QObject::connect(m_captureWatch.get(), &ClockTimer::timeout, this, &ConnectionStore::refreshCaptureDevices);
    m_captureWatch->start();
    refreshCaptureDevices();
}

void ConnectionStore::refreshCaptureDevices()
{
    if (!DeckLinkBridge::driverAvailable())
        return;
    const QList<VTCaptureDevice> attached = DeckLinkBridge::devices();
    QSet<QString> attachedIDs;
    for (const VTCaptureDevice &device : attached)
        attachedIDs.insert(device.persistentID);
    const QSet<QString> claimed = bindMediaPlayers(attached);
    const std::optional<QString> replaced = retireCaptureEntries(attachedIDs, claimed);

    for (const VTCaptureDevice &device : attached) {
        const bool listed = std::any_of(m_connections.cbegin(), m_connections.cend(), [&](const RouterConnection &entry) {
            return entry.vendor == RouterVendor::blackmagicCapture && entry.host == device.persistentID;
        });
        if (!claimed.contains(device.persistentID) && !listed)
            add(captureEntry(device), false, replaced == device.persistentID, std::nullopt);
    }

    const QList<RouterConnection> entries = m_connections;
    for (const RouterConnection &entry : entries) {
        if (entry.vendor != RouterVendor::blackmagicCapture)
            continue;
        RouterController *live = controller(entry);
        if (!isBusy(*live))
            live->connect();
    }
    for (const RouterConnection &entry : entries) {
        if (entry.vendor != RouterVendor::blackmagicMediaPlayer || entry.host.isEmpty() || !attachedIDs.contains(entry.host))
            continue;
        RouterController *live = controller(entry);
        if (!live->disconnectedByOperator() && !isBusy(*live))
            live->connect();
    }
}

// Drops the capture-card entries whose device went away or was taken by a media player, and
// gives the device whose entry was selected, so that its new entry can take the selection.
std::optional<QString> ConnectionStore::retireCaptureEntries(const QSet<QString> &attached, const QSet<QString> &claimed)
{
    std::optional<QString> replaced;
    const QList<RouterConnection> entries = m_connections;
    for (const RouterConnection &entry : entries) {
        if (entry.vendor != RouterVendor::blackmagicCapture
            || (attached.contains(entry.host) && !claimed.contains(entry.host)))
            continue;
        if (RouterController *live = existingController(entry.id)) {
            live->disconnect();
            dropController(entry.id);
        }
        m_connections.removeIf([&](const RouterConnection &listed) { return listed.id == entry.id; });
        m_ephemeralIDs.remove(entry.id);
        Q_EMIT connectionsChanged();
        if (selectedConnectionID() != entry.id)
            continue;
        const auto player = std::find_if(m_connections.cbegin(), m_connections.cend(), [&](const RouterConnection &listed) {
            return listed.vendor == RouterVendor::blackmagicMediaPlayer && listed.host == entry.host;
        });
        if (player != m_connections.cend())
            setSelection(SidebarSelection::device(player->id));
        else if (!m_connections.isEmpty())
            setSelection(SidebarSelection::device(m_connections.first().id));
        else
            setSelection(std::nullopt);
        replaced = entry.host;
    }
    return replaced;
}
