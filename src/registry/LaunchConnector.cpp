#include "registry/LaunchConnector.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "registry/AutoSelection.h"
#include "registry/ConnectionStore.h"

LaunchConnector::LaunchConnector(ConnectionStore &store)
    : store_(store)
{ }

LaunchConnector::~LaunchConnector() = default;

bool LaunchConnector::isLaunchConnected(const RouterConnection &record)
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

void LaunchConnector::connectOnLaunch(bool selectWinner)
{
    if (didRun_)
        return;
    didRun_ = true;
    if (!Preferences::autoConnectOnLaunch())
        return;
    startRedialing();

    QList<QUuid> candidates;
    const QList<RouterConnection> entries = store_.connections();
    for (const RouterConnection &entry : entries) {
        if (!isLaunchConnected(entry))
            continue;
        RouterController *live = store_.controller(entry);
        if (live->status().is<ConnectionStatus::Disconnected>())
            live->connect();
        if (entry.vendor != RouterVendor::simulator)
            candidates.append(entry.id);
    }
    if (!selectWinner || store_.selectionNavigates() || candidates.isEmpty())
        return;

    cancelAutoSelection();
    autoSelection_ = std::make_unique<AutoSelection>();
    autoSelection_->launchSelection = store_.selection();
    autoSelection_->candidates = candidates;
    ClockTimer &timer = autoSelection_->timer;
    QObject::connect(&timer, &ClockTimer::timeout, this, &LaunchConnector::autoSelectPass);
    timer.start(autoSelectPassMs);
}

void LaunchConnector::cancelAutoSelection()
{
    autoSelection_.reset();
}

// While the selection stays what it was at launch, the first candidate in list order that is
// connected becomes the selection; any other selection ends the search for good.
void LaunchConnector::autoSelectPass()
{
    const int pass = autoSelection_->passes++;
    if (store_.selection() != autoSelection_->launchSelection || store_.selectionNavigates()) {
        cancelAutoSelection();
        return;
    }
    const QList<QUuid> candidates = autoSelection_->candidates;
    for (const QUuid &id : candidates) {
        const QList<RouterConnection> &entries = store_.connections();
        const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const RouterConnection &listed) { return listed.id == id; });
        if (entry == entries.cend())
            continue;
        if (store_.controller(*entry)->isConnected()) {
            cancelAutoSelection();
            store_.setSelection(SidebarSelection::device(id));
            return;
        }
    }
    if (pass + 1 >= autoSelectPasses)
        cancelAutoSelection();
}

void LaunchConnector::startRedialing()
{
    redial_ = std::make_unique<ClockTimer>(redialPassMs, ClockTimer::Kind::repeating);
    QObject::connect(redial_.get(), &ClockTimer::timeout, this, &LaunchConnector::redialDueDevices);
    redial_->start();
}

void LaunchConnector::redialDueDevices()
{
    if (!Preferences::autoConnectOnLaunch())
        return;
    const QDateTime now = Clock::now();
    const QList<RouterConnection> entries = store_.connections();
    for (const RouterConnection &entry : entries) {
        if (!isLaunchConnected(entry))
            continue;
        if (RouterController *live = store_.existingController(entry.id))
            live->redialIfDue(now);
    }
}

#include "moc_LaunchConnector.cpp"
