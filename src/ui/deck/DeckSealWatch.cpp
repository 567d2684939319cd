/*
 * Keeps the last reading for each host and emits changed() only when a fresh one differs. Store
 * and controller signals both end in recheck(), while setHosts() resets the baseline silently.
 */
#include "ui/deck/DeckSealWatch.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"

DeckSealWatch::DeckSealWatch(ConnectionStore &store, QObject *parent)
    : QObject(parent)
    , store_(&store)
{
    // A transfer device added, edited (a fresh controller) or removed changes whom to follow.
    connect(&store, &ConnectionStore::connectionsChanged, this, [this] {
        follow();
        recheck();
    });
}

void DeckSealWatch::setHosts(const QStringList &hosts)
{
    if (hosts != hosts_) {
        hosts_ = hosts;
        follow();
    }
    seals_ = read();
}

void DeckSealWatch::follow()
{
    // Old links go first; otherwise controllers no longer wanted would still trigger rechecks, and
    // kept ones would be connected twice.
    for (const QMetaObject::Connection &link : std::as_const(links_))
        disconnect(link);
    links_.clear();
    if (!store_)
        return;
    // One device may read several hosts; the set keeps its controller to a single link, so one
    // change causes one recheck.
    QSet<RouterController *> followed;
    for (const QString &host : std::as_const(hosts_)) {
        for (const RouterConnection &device : store_->transportsReading(host)) {
            RouterController *controller = store_->controller(device);
            if (!controller || followed.contains(controller))
                continue;
            followed.insert(controller);
            links_ << connect(controller, &RouterController::changed, this, &DeckSealWatch::recheck);
        }
    }
}

QHash<QString, DeckSealWatch::Reading> DeckSealWatch::read() const
{
    QHash<QString, Reading> readings;
    if (!store_)
        return readings;
    for (const QString &host : hosts_) {
        const DeckSeal seal = DeckSeal::read(host, *store_);
        // The route is compared too, so gaining or losing one counts as a change even under an
        // equal verdict.
        readings.insert(host, Reading{seal.verdict, seal.route.has_value()});
    }
    return readings;
}

void DeckSealWatch::recheck()
{
    QHash<QString, Reading> now = read();
    if (now == seals_)
        return;
    // Stored before the signal, so a slot that calls setHosts() finds the state already up to
    // date.
    seals_ = std::move(now);
    Q_EMIT changed();
}

#include "moc_DeckSealWatch.cpp"
