/*
 * Groups saved entries by trimmed host and port, so that the others at one address are found by a
 * hash lookup. build() must run before twins() can answer and again after each change of the list.
 */
#include "ui/sidebar/DuplicateMap.h"

namespace {

Endpoint addressOf(const RouterConnection &record)
{
    return {record.host.trimmed(), record.port};
}

// Entries whose host field is no network address of their own never have duplicates.
bool hasNoAddressOfItsOwn(RouterVendor vendor)
{
    switch (vendor) {
    case RouterVendor::simulator:
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return true;
    default:
        return false;
    }
}

} // namespace

void DuplicateMap::build(const QList<RouterConnection> &records)
{
    // Just the pointer and positions are kept, so the list must stay alive and unchanged until the
    // next build().
    records_ = &records;
    byAddress_.clear();
    byAddress_.reserve(records.size());
    indexOf_.clear();
    indexOf_.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        const RouterConnection &record = records.at(i);
        if (record.vendor != RouterVendor::simulator && !record.host.trimmed().isEmpty()) {
            byAddress_[addressOf(record)].append(i);
            indexOf_.insert(record.id, i);
        }
    }
}

DuplicateMap::Twins DuplicateMap::twins(const RouterConnection &record) const
{
    if (!records_ || hasNoAddressOfItsOwn(record.vendor) || record.host.trimmed().isEmpty())
        return {};
    const auto found = byAddress_.constFind(addressOf(record));
    if (found == byAddress_.cend())
        return {};
    const QList<int> &at = *found;
    // The record itself is among them when the list holds it at this address.
    const auto own = indexOf_.constFind(record.id);
    const bool listed = own != indexOf_.cend() && addressOf(records_->at(*own)) == addressOf(record);
    // With three entries at an address, a record listed there has a count of 2. A record not in
    // the list, or edited to this address but stored under another, has 3.
    Twins twins{at.size() - (listed ? 1 : 0), QString()};
    for (int i : at) {
        if (records_->at(i).id != record.id) {
            twins.firstName = records_->at(i).name;
            break;
        }
    }
    return twins;
}
