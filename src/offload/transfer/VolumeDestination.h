#pragma once

#include "offload/transfer/TransferDestination.h"

// A destination folder on this computer, possibly on a mounted share. It keeps no state
// beyond its folder: every operation is complete in itself.
class VolumeDestination final : public TransferDestination {
public:
    explicit VolumeDestination(QString root);

    // Makes the folder when it is missing; fails when it cannot serve as a destination.
    TransferResult<void> probe() const;

    QString root() const override { return root_; }
    QString displayPath() const override { return root_; }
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
    TransferResult<void> move(const QString &from, const QString &to) const override;

private:
    QString root_;
};
