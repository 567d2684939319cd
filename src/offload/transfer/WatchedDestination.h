#pragma once

#include "offload/transfer/TransferDestination.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The calls on a destination that are out now, and when each last showed a sign of life (its
// start, or the progress of a digest): a copy or a full verification that hangs on a share whose
// kernel mount stops answering cannot be timed out from within, but the engine can see it and say so.
class DestinationCalls {
public:
    quint64 begin();
    void touch(quint64 call);
    void end(quint64 call);
    // When the call that has been quiet longest last showed a sign of life; none when none is out.
    std::optional<qint64> quietSinceMs() const;

private:
    mutable std::mutex lock_;
    std::map<quint64, qint64> out_; // guarded by lock_
    quint64 next_ = 0; // guarded by lock_
};

// A destination whose every call is recorded in `calls` while it is out.
class WatchedDestination final : public TransferDestination {
public:
    WatchedDestination(std::shared_ptr<TransferDestination> inner, std::shared_ptr<DestinationCalls> calls);

    QString root() const override { return inner_->root(); }
    QString displayPath() const override { return inner_->displayPath(); }
    std::optional<qint64> freeBytes() const override;
    std::optional<qint64> totalBytes() const override;
    TransferResult<QHash<QString, qint64>> inventory(const InventoryWanted &wanted) const override;
    TransferResult<std::optional<qint64>> size(const QString &path) const override;
    TransferResult<void> prepare(const QString &filePath) const override;
    TransferResult<std::unique_ptr<DestinationWrite>> open(const QString &path,
                                                           WriteIntent intent) const override;
    TransferResult<std::uint64_t> digest(const QString &path, const Progress &progress) const override;
    TransferResult<QStringList> subfolders(const QString &folder) const override;
    TransferResult<QByteArray> read(const QString &path, qint64 offset, qint64 count) const override;
    TransferResult<std::optional<QByteArray>> readSmall(const QString &path) const override;
    TransferResult<QList<std::optional<QByteArray>>> readSmallEach(const QStringList &paths) const override;
    TransferResult<void> move(const QString &from, const QString &to) const override;
    std::unique_ptr<TransferDestination> within(const FTPClient::Bounds &bounds) const override;

private:
    template <typename Call>
    auto watched(Call &&call) const;

    std::shared_ptr<TransferDestination> inner_;
    std::shared_ptr<DestinationCalls> calls_;
};
