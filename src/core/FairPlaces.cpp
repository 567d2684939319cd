#include "core/FairPlaces.h"

#include "core/HostAddressText.h"

#include <QHostAddress>
#include <QRandomGenerator>

#include <algorithm>

std::optional<QString> FairPlaces::hostOf(const QHostAddress &address)
{
    bool isIPv4 = false;
    address.toIPv4Address(&isIPv4);
    if (address.isNull() || isIPv4 || address.protocol() != QAbstractSocket::IPv6Protocol ||
        address.isLoopback())
        return hostAddressText(address);
    // Every computer on a link shares the link-local network, and each makes its link-local
    // address once for the interface and keeps it: the address is the host, and the same address
    // on another link is another host, told apart by its interface.
    if (address.isLinkLocal()) {
        const QString whole = *hostAddressText(address);
        return address.scopeId().isEmpty() ? whole : whole + QLatin1Char('%') + address.scopeId();
    }
    Q_IPV6ADDR network = address.toIPv6Address();
    std::fill(std::begin(network.c) + 8, std::end(network.c), quint8(0));
    return QHostAddress(network).toString() + QStringLiteral("/64");
}

std::expected<FairPlaces::Admission, FairPlaces::Refusal> FairPlaces::admit(quint64 place,
                                                                            const QString &host, qint64 nowMs)
{
    forgetKeptPlaces(nowMs);
    forgetFormerHosts(nowMs);
    // A host is trying from its first refusal for as long as it tries again within an interval.
    waiting_.removeIf([&](QHash<QString, Waiting>::iterator entry) {
        return nowMs - entry->lastMs > limits_.evictionIntervalMs;
    });
    // A host coming back to a place kept for it holds what it held, whoever else is waiting.
    const std::optional<qint64> givenBefore = takeBackKeptPlace(host);
    if (!givenBefore && held(host) >= limits_.perHost)
        return std::unexpected(Refusal::hostFull);
    Admission admission;
    if (!givenBefore && places_.size() >= size_t(limits_.places)) {
        tookAt_.removeIf([&](QHash<QString, qint64>::iterator entry) {
            return nowMs - entry.value() >= limits_.evictionIntervalMs;
        });
        std::optional<qint64> turnMs;
        if (!tookAt_.contains(host)) {
            admission.evicted = placeFor(host, nowMs);
            if (!admission.evicted)
                turnMs = turnDueMs(host, nowMs);
            if (turnMs) {
                admission.evicted = placeGivenLast(held(host));
                admission.waited = admission.evicted.has_value();
            }
        }
        if (!admission.evicted) {
            wait(host, nowMs);
            return std::unexpected(Refusal::allTaken);
        }
        drop(places_.find(*admission.evicted), nowMs);
        tookAt_.insert(host, nowMs);
        // The next turn is due a whole interval after this one was, however late its host came
        // back to take it, so that the hosts behind it wait a minute each and no more.
        if (admission.waited) {
            lastTurnMs_ = turnMs;
            lot_.reset();
        }
    }
    waiting_.remove(host);
    const auto known = hosts_.find(host);
    Host &holder = known != hosts_.end() ? *known : *hosts_.insert(host, Host{0, nowMs, 0});
    ++holder.holds;
    // A new connection has been silent as long as its host.
    places_.insert_or_assign(place, Place{host, holder.heardMs, givenBefore.value_or(nowMs), false});
    return admission;
}

bool FairPlaces::takeable(const Place &place, int holds, int newcomerHolds, qint64 nowMs) const
{
    if (place.answering || holds <= newcomerHolds)
        return false;
    if (limits_.silenceMs)
        return nowMs - place.heardMs >= *limits_.silenceMs;
    return holds >= newcomerHolds + 2;
}

// Of the places a newcomer from `host` may take, one of the host holding the most, then the one
// silent longest, then the oldest.
std::optional<quint64> FairPlaces::placeFor(const QString &host, qint64 nowMs) const
{
    const int newcomerHolds = held(host);
    std::optional<quint64> chosen;
    const Place *chosenPlace = nullptr;
    int chosenHolds = 0;
    for (const auto &[key, each] : places_) {
        const int holds = held(each.host);
        if (!takeable(each, holds, newcomerHolds, nowMs))
            continue;
        if (chosenPlace &&
            (holds < chosenHolds || (holds == chosenHolds && each.heardMs >= chosenPlace->heardMs)))
            continue;
        chosen = key;
        chosenPlace = &each;
        chosenHolds = holds;
    }
    return chosen;
}

// Where quiet says nothing: once every place is taken, the host that has tried longest of those a
// place could go to, those holding fewer than the host holding the most, once its turn is due. A
// host holding as many as any other waits without holding up the hosts behind it.
std::optional<qint64> FairPlaces::turnDueMs(const QString &host, qint64 nowMs) const
{
    const auto waiting = waiting_.constFind(host);
    if (limits_.silenceMs || waiting == waiting_.cend())
        return std::nullopt;
    const qint64 dueMs =
        std::max(waiting->sinceMs, lastTurnMs_.value_or(waiting->sinceMs)) + limits_.evictionIntervalMs;
    if (nowMs < dueMs)
        return std::nullopt;
    const int most = mostHeldGivingUp();
    if (held(host) >= most)
        return std::nullopt;
    for (auto other = waiting_.cbegin(); other != waiting_.cend(); ++other) {
        if (other->order < waiting->order && held(other.key()) < most)
            return std::nullopt;
    }
    return dueMs;
}

// The most places a host holds of those whose places may go to a newcomer that waited.
int FairPlaces::mostHeldGivingUp() const
{
    int most = 0;
    for (const auto &[key, each] : places_) {
        if (!each.answering)
            most = std::max(most, held(each.host));
    }
    return most;
}

// Of the places of hosts holding more than the newcomer's, the one given out last.
std::optional<quint64> FairPlaces::placeGivenLast(int newcomerHolds) const
{
    std::optional<quint64> chosen;
    qint64 chosenGivenMs = 0;
    for (const auto &[key, each] : places_) {
        if (each.answering || held(each.host) <= newcomerHolds || (chosen && each.givenMs < chosenGivenMs))
            continue;
        chosen = key;
        chosenGivenMs = each.givenMs;
    }
    return chosen;
}

void FairPlaces::wait(const QString &host, qint64 nowMs)
{
    if (limits_.silenceMs)
        return;
    if (const auto known = waiting_.find(host); known != waiting_.end()) {
        known->lastMs = nowMs;
        return;
    }
    if (waiting_.size() >= limits_.waitingKept)
        makeRoomInLine();
    waiting_.insert(host, Waiting{nowMs, nowMs, nextInLine_++});
}

// Past the bound a newcomer is in line at once, in place of the host in line that drew the worst
// lot. Were it the one that came last, the hosts that found the line first would keep it and every
// later one would only push out the one before it, in line until the next one tries. By lot, the
// hosts of the best draws keep their entries, whenever they came and however often the others
// try, and the lot is drawn again after each turn, so that over the turns each host trying has the
// same chance as any other. A new lot is not drawn between turns: it would take their places from
// the hosts whose turn is next.
void FairPlaces::makeRoomInLine()
{
    if (!lot_)
        lot_ = size_t(QRandomGenerator::system()->generate64());
    auto worst = waiting_.end();
    size_t worstDraw = 0;
    for (auto entry = waiting_.begin(); entry != waiting_.end(); ++entry) {
        const size_t draw = qHash(entry.key(), *lot_);
        if (worst == waiting_.end() || draw > worstDraw) {
            worst = entry;
            worstDraw = draw;
        }
    }
    if (worst != waiting_.end())
        waiting_.erase(worst);
}

void FairPlaces::heard(quint64 place, qint64 nowMs)
{
    const auto found = places_.find(place);
    if (found == places_.end())
        return;
    found->second.heardMs = nowMs;
    hosts_[found->second.host].heardMs = nowMs;
}

void FairPlaces::answering(quint64 place)
{
    if (const auto found = places_.find(place); found != places_.end())
        found->second.answering = true;
}

void FairPlaces::release(quint64 place, qint64 nowMs)
{
    const auto found = places_.find(place);
    if (found == places_.end() || found->second.keptUntilMs)
        return;
    if (limits_.keptForReturnMs > 0) {
        found->second.keptUntilMs = nowMs + limits_.keptForReturnMs;
        found->second.answering = false;
        return;
    }
    drop(found, nowMs);
}

void FairPlaces::forgetKeptPlaces(qint64 nowMs)
{
    for (auto place = places_.begin(); place != places_.end();) {
        const auto next = std::next(place);
        if (place->second.keptUntilMs && nowMs >= *place->second.keptUntilMs)
            drop(place, nowMs);
        place = next;
    }
}

// The place kept longest for the host, if any, is no longer kept: the newcomer takes it, and with
// it when it was first given out.
std::optional<qint64> FairPlaces::takeBackKeptPlace(const QString &host)
{
    auto kept = places_.end();
    for (auto place = places_.begin(); place != places_.end(); ++place) {
        if (place->second.keptUntilMs && place->second.host == host &&
            (kept == places_.end() || *place->second.keptUntilMs < *kept->second.keptUntilMs))
            kept = place;
    }
    if (kept == places_.end())
        return std::nullopt;
    const qint64 givenMs = kept->second.givenMs;
    --hosts_.find(host)->holds;
    places_.erase(kept);
    return givenMs;
}

void FairPlaces::drop(std::map<quint64, Place>::iterator place, qint64 nowMs)
{
    const auto host = hosts_.find(place->second.host);
    places_.erase(place);
    if (host == hosts_.end() || --host->holds > 0)
        return;
    if (!limits_.silenceMs) {
        hosts_.erase(host);
        return;
    }
    host->leftMs = nowMs;
}

// Hosts gone for the silence time start afresh; past the number kept, the one gone longest does.
void FairPlaces::forgetFormerHosts(qint64 nowMs)
{
    const qint64 silenceMs = limits_.silenceMs.value_or(0);
    qsizetype former = 0;
    hosts_.removeIf([&](QHash<QString, Host>::iterator host) {
        if (host->holds > 0)
            return false;
        if (nowMs - host->leftMs >= silenceMs)
            return true;
        ++former;
        return false;
    });
    while (former-- > formerHostsKept) {
        auto oldest = hosts_.end();
        for (auto host = hosts_.begin(); host != hosts_.end(); ++host) {
            if (host->holds == 0 && (oldest == hosts_.end() || host->leftMs < oldest->leftMs))
                oldest = host;
        }
        hosts_.erase(oldest);
    }
}

int FairPlaces::kept() const
{
    return int(std::ranges::count_if(places_,
                                     [](const auto &entry) { return entry.second.keptUntilMs.has_value(); }));
}

int FairPlaces::held(const QString &host) const
{
    const auto found = hosts_.constFind(host);
    return found == hosts_.cend() ? 0 : found->holds;
}

void FairPlaces::clear()
{
    places_.clear();
    hosts_.clear();
    tookAt_.clear();
    waiting_.clear();
    lastTurnMs_.reset();
    lot_.reset();
}
