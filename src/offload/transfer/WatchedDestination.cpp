/*
 * Passes calls on to another destination and keeps a time stamp for each recorded one while it
 * runs, so that another thread can notice one that hangs. A CallRecord enters the call in the
 * shared DestinationCalls on construction and removes it on destruction. Files opened through the
 * wrapper come back as a WatchedWrite, which records its own calls in the same place.
 * DestinationCalls is shared by pointer and guarded by a mutex, since the watcher asks while the
 * calls are out.
 */
#include "offload/transfer/WatchedDestination.h"

#include "core/Clock.h"

namespace {

// Ends the call's record however the call returns.
class CallRecord {
public:
    explicit CallRecord(DestinationCalls &calls)
        : calls_(calls)
        , call_(calls.begin())
    { }
    ~CallRecord() { calls_.end(call_); }
    // A copy would end the same call a second time, and the first ending would hide a call still
    // running.
    CallRecord(const CallRecord &) = delete;
    CallRecord &operator=(const CallRecord &) = delete;
    void touch() { calls_.touch(call_); }

private:
    DestinationCalls &calls_;
    quint64 call_;
};

// Only the time inside a call counts: a writer waiting for its next bytes has no entry and does
// not look stuck.
class WatchedWrite final : public DestinationWrite {
public:
    WatchedWrite(std::unique_ptr<DestinationWrite> inner, std::shared_ptr<DestinationCalls> calls)
        : inner_(std::move(inner))
        , calls_(std::move(calls))
    { }
    TransferResult<void> write(QByteArrayView bytes) override
    {
        const CallRecord record(*calls_);
        return inner_->write(bytes);
    }
    TransferResult<void> finish() override
    {
        const CallRecord record(*calls_);
        return inner_->finish();
    }
    void abandon() override
    {
        const CallRecord record(*calls_);
        inner_->abandon();
    }

private:
    std::unique_ptr<DestinationWrite> inner_;
    std::shared_ptr<DestinationCalls> calls_;
};

} // namespace

quint64 DestinationCalls::begin()
{
    // One lock covers both the entry and the counter, so calls begun at once on two threads get
    // different numbers.
    const std::lock_guard guard(lock_);
    out_.emplace(next_, Clock::monotonicMs());
    return next_++;
}

void DestinationCalls::touch(quint64 call)
{
    const std::lock_guard guard(lock_);
    // A number that has already ended is ignored, not entered again.
    if (const auto found = out_.find(call); found != out_.end())
        found->second = Clock::monotonicMs();
}

void DestinationCalls::end(quint64 call)
{
    const std::lock_guard guard(lock_);
    out_.erase(call);
}

std::optional<qint64> DestinationCalls::quietSinceMs() const
{
    const std::lock_guard guard(lock_);
    std::optional<qint64> oldest;
    // Gives a point on the monotonic clock, not a duration. With calls begun at 5000 and 7000 it
    // gives 5000; once the first is touched at 9000 it gives 7000.
    for (const auto &[call, since] : out_)
        oldest = std::min(oldest.value_or(since), since);
    return oldest;
}

WatchedDestination::WatchedDestination(std::shared_ptr<TransferDestination> inner,
                                       std::shared_ptr<DestinationCalls> calls)
    : inner_(std::move(inner))
    , calls_(std::move(calls))
{ }

// The record outlives the call and goes when the result has been formed, also when the call
// throws.
template <typename Call>
auto WatchedDestination::watched(Call &&call) const
{
    const CallRecord record(*calls_);
    return call();
}

std::optional<qint64> WatchedDestination::freeBytes() const
{
    return watched([&] { return inner_->freeBytes(); });
}

std::optional<qint64> WatchedDestination::totalBytes() const
{
    return watched([&] { return inner_->totalBytes(); });
}

TransferResult<QHash<QString, qint64>> WatchedDestination::inventory(const InventoryWanted &wanted) const
{
    return watched([&] { return inner_->inventory(wanted); });
}

TransferResult<std::optional<qint64>> WatchedDestination::size(const QString &path) const
{
    return watched([&] { return inner_->size(path); });
}

TransferResult<void> WatchedDestination::prepare(const QString &filePath) const
{
    return watched([&] { return inner_->prepare(filePath); });
}

TransferResult<std::unique_ptr<DestinationWrite>> WatchedDestination::open(const QString &path,
                                                                           WriteIntent intent) const
{
    auto opened = watched([&] { return inner_->open(path, intent); });
    // A failed open has no write to wrap, so its error passes through unchanged.
    if (!opened)
        return opened;
    return std::make_unique<WatchedWrite>(std::move(*opened), calls_);
}

// A digest of a long clip takes minutes: each step of its progress is a sign of life.
TransferResult<std::uint64_t> WatchedDestination::digest(const QString &path, const Progress &progress) const
{
    CallRecord record(*calls_);
    // The inner destination gets a callback even when the caller gave none, for otherwise a long
    // digest would show no sign of life. Without a caller's progress the answer is success, which
    // lets the reading go on.
    return inner_->digest(path, [&](qint64 done) -> TransferResult<void> {
        record.touch();
        return progress ? progress(done) : TransferResult<void>();
    });
}

TransferResult<QStringList> WatchedDestination::subfolders(const QString &folder) const
{
    return watched([&] { return inner_->subfolders(folder); });
}

TransferResult<QByteArray> WatchedDestination::read(const QString &path, qint64 offset, qint64 count) const
{
    return watched([&] { return inner_->read(path, offset, count); });
}

TransferResult<std::optional<QByteArray>> WatchedDestination::readSmall(const QString &path) const
{
    return watched([&] { return inner_->readSmall(path); });
}

TransferResult<QList<std::optional<QByteArray>>> WatchedDestination::readSmallEach(
    const QStringList &paths) const
{
    // The whole batch is one entry, quiet since its start however many paths it holds.
    return watched([&] { return inner_->readSmallEach(paths); });
}

TransferResult<void> WatchedDestination::move(const QString &from, const QString &to) const
{
    return watched([&] { return inner_->move(from, to); });
}

std::unique_ptr<TransferDestination> WatchedDestination::within(const FTPClient::Bounds &bounds) const
{
    std::shared_ptr<TransferDestination> bounded = inner_->within(bounds);
    // No bounded destination means nothing to wrap, and null is passed on. Otherwise the new
    // wrapper shares the same records, so its calls are watched too.
    if (!bounded)
        return nullptr;
    return std::make_unique<WatchedDestination>(std::move(bounded), calls_);
}
