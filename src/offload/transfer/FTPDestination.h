#pragma once

#include "offload/transfer/TransferDestination.h"

// A destination folder on an FTP server. Every operation is one conversation of its own
// (connect, log in, work, quit); only an open file keeps its connection until it is done.
class FTPDestination final : public TransferDestination {
public:
    FTPDestination(QString host, int port, QString user, QString password, QString root);

    // Logs in and lists the root, reading no more of it than its first line, within `bounds`;
    // any failure, a refused listing included, is passed on.
    TransferResult<void> probe(const FTPClient::Bounds &bounds = {}) const;

    QString root() const override { return root_; }
    QString displayPath() const override { return QStringLiteral("ftp://") + host_ + root_; }
    std::optional<qint64> freeBytes() const override { return std::nullopt; }
    std::optional<qint64> totalBytes() const override { return std::nullopt; }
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

    // Deepest level of folders an inventory lists, the starting folder being the first.
    static constexpr int inventoryDepth = 5;
    // What reading one folder's subfolders may keep and read. A destination's root holds a
    // folder for each deck, some tens: the names kept cost at most `subfolderHeldBytes` as
    // DeckListing::heldCost counts them (some 7,000 names of 255 characters, 60,000 short ones),
    // and at most `listedEntries` entries are read in all, files included, so that a listing
    // without end ends. A name longer than any file system takes names no folder of this app's.
    static constexpr qint64 subfolderHeldBytes = 4'000'000;
    static constexpr qsizetype listedEntries = 100'000;
    static constexpr qsizetype folderNameUnits = 255;
    // Why a folder's subfolders were not read past a bound.
    static QString tooManyEntries(const QString &folder);

private:
    TransferResult<std::unique_ptr<FTPClient>> session() const;
    static TransferResult<std::optional<QByteArray>> readSmallOn(FTPClient &client, const QString &path);
    // Runs one conversation: connect, log in, `work`, quit on success and failure alike.
    template <typename T, typename Work>
    TransferResult<T> conversation(Work &&work) const;

    QString host_;
    int port_;
    QString user_;
    QString password_;
    QString root_;
    FTPClient::Bounds bounds_; // ends every conversation of this copy of the destination
};
