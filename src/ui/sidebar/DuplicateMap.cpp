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
    records_ = &records;
    byAddress_.clear();
    byAddress_.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        const RouterConnection &record = records.at(i);
        if (record.vendor != RouterVendor::simulator && !record.host.trimmed().isEmpty())
            byAddress_[addressOf(record)].append(i);
    }
}

QList<RouterConnection> DuplicateMap::twins(const RouterConnection &record) const
{
    if (!records_ || hasNoAddressOfItsOwn(record.vendor) || record.host.trimmed().isEmpty())
        return {};
    QList<RouterConnection> found;
    for (int i : byAddress_.value(addressOf(record))) {
        const RouterConnection &other = records_->at(i);
        if (other.id != record.id)
            found.append(other);
    }
    return found;
}
