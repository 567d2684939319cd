#include "core/FairPlaces.h"

std::expected<FairPlaces::Admission, FairPlaces::Refusal> FairPlaces::admit(quint64 place,
                                                                            const QString &host, qint64 nowMs)
{
    QHash<QString, int> held;
    for (const auto &[key, each] : places_)
        ++held[each.host];
    if (held.value(host) >= limits_.perHost)
        return std::unexpected(Refusal::hostFull);
    Admission admission;
    if (places_.size() >= size_t(limits_.places)) {
        tookAt_.removeIf([&](QHash<QString, qint64>::iterator entry) {
            return nowMs - entry.value() >= limits_.evictionIntervalMs;
        });
        if (tookAt_.contains(host))
            return std::unexpected(Refusal::allTaken);
        admission.evicted = silentPlaceFor(host, held, nowMs);
        if (!admission.evicted)
            return std::unexpected(Refusal::allTaken);
        places_.erase(*admission.evicted);
        tookAt_.insert(host, nowMs);
    }
    places_.insert_or_assign(place, Place{host, nowMs, false});
    return admission;
}

// Of the silent places of hosts holding more than the newcomer's, one of the host holding the
// most, then the one silent longest, then the oldest.
std::optional<quint64> FairPlaces::silentPlaceFor(const QString &host, const QHash<QString, int> &held,
                                                  qint64 nowMs) const
{
    const int newcomerHolds = held.value(host);
    std::optional<quint64> chosen;
    const Place *chosenPlace = nullptr;
    for (const auto &[key, each] : places_) {
        const int holds = held.value(each.host);
        if (each.answering || nowMs - each.heardMs < limits_.silenceMs || holds <= newcomerHolds)
            continue;
        if (chosenPlace) {
            const int chosenHolds = held.value(chosenPlace->host);
            if (holds < chosenHolds || (holds == chosenHolds && each.heardMs >= chosenPlace->heardMs))
                continue;
        }
        chosen = key;
        chosenPlace = &each;
    }
    return chosen;
}

void FairPlaces::heard(quint64 place, qint64 nowMs)
{
    if (const auto found = places_.find(place); found != places_.end())
        found->second.heardMs = nowMs;
}

void FairPlaces::answering(quint64 place)
{
    if (const auto found = places_.find(place); found != places_.end())
        found->second.answering = true;
}

void FairPlaces::release(quint64 place)
{
    places_.erase(place);
}

void FairPlaces::clear()
{
    places_.clear();
    tookAt_.clear();
}
