#pragma once

#include "TransferEngineFixture.h"
#include "offload/transfer/FtpPeers.h"
#include "offload/transfer/XXHash64.h"
#include "support/HyperDeckFixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>

// A folder destination with hooks before its read-backs, for changes made behind the copy's back.
class WrappedDestination final : public TransferDestination {
public:
    explicit WrappedDestination(QString root)
        : inner_(std::move(root))
    { }
    // Each returns true once it has done its work and wants no more calls.
    std::function<bool(const QString &path)> beforeRead;
    std::function<bool(const QString &path)> beforeDigest;
    // Called on every call, on the caller's thread: a share that hangs blocks here.
    std::function<void()> whileFreeing;
    std::function<void()> whileSizing;
    std::function<void()> whileListing;
    std::function<void()> whileWriting;
    // The free space it answers when not negative, in place of its disk's, which others change.
    std::atomic<qint64> fixedFree = -1;

    QString root() const override { return inner_.root(); }
    QString displayPath() const override { return inner_.displayPath(); }
    std::optional<qint64> freeBytes() const override
    {
        if (whileFreeing)
            whileFreeing();
        if (const qint64 fixed = fixedFree.load(); fixed >= 0)
            return fixed;
        return inner_.freeBytes();
    }
    std::optional<qint64> totalBytes() const override { return inner_.totalBytes(); }
    TransferResult<QHash<QString, qint64>> inventory(const InventoryWanted &wanted) const override
    {
        if (whileListing)
            whileListing();
        return inner_.inventory(wanted);
    }
    TransferResult<std::optional<qint64>> size(const QString &path) const override
    {
        if (whileSizing)
            whileSizing();
        return inner_.size(path);
    }
    TransferResult<void> prepare(const QString &path) const override { return inner_.prepare(path); }
    TransferResult<std::unique_ptr<DestinationWrite>> open(const QString &path,
                                                           WriteIntent intent) const override
    {
        auto opened = inner_.open(path, intent);
        if (!opened || !whileWriting)
            return opened;
        return std::make_unique<HookedWrite>(std::move(*opened), whileWriting);
    }
    TransferResult<std::uint64_t> digest(const QString &path, const Progress &progress) const override
    {
        call(beforeDigest, digestDone_, path);
        return inner_.digest(path, progress);
    }
    TransferResult<QStringList> subfolders(const QString &folder) const override
    {
        if (whileListing)
            whileListing();
        return inner_.subfolders(folder);
    }
    TransferResult<QByteArray> read(const QString &path, qint64 offset, qint64 count) const override
    {
        call(beforeRead, readDone_, path);
        return inner_.read(path, offset, count);
    }
    TransferResult<std::optional<QByteArray>> readSmall(const QString &path) const override
    {
        return inner_.readSmall(path);
    }
    TransferResult<void> move(const QString &from, const QString &to) const override
    {
        return inner_.move(from, to);
    }

private:
    class HookedWrite final : public DestinationWrite {
    public:
        HookedWrite(std::unique_ptr<DestinationWrite> inner, std::function<void()> hook)
            : inner_(std::move(inner))
            , hook_(std::move(hook))
        { }
        TransferResult<void> write(QByteArrayView bytes) override
        {
            hook_();
            return inner_->write(bytes);
        }
        TransferResult<void> finish() override { return inner_->finish(); }
        void abandon() override { inner_->abandon(); }

    private:
        std::unique_ptr<DestinationWrite> inner_;
        std::function<void()> hook_;
    };

    static void call(const std::function<bool(const QString &)> &hook, std::atomic<bool> &done,
                     const QString &path)
    {
        if (hook && !done.load())
            done = hook(path);
    }
    VolumeDestination inner_;
    mutable std::atomic<bool> readDone_ = false;
    mutable std::atomic<bool> digestDone_ = false;
};

// An engine on the test's thread copying from a real FTP deck on loopback (vsftpd, or the
// pyftpdlib deck with faults) into a folder destination in the test's own folder.
class DeckCopyTest : public TransferEngineTest {
protected:
    void SetUp() override
    {
        TransferEngineTest::SetUp();
        make({QStringLiteral("Deck A")});
        deck(0)->source.host = QStringLiteral("127.0.0.1");
        deck(0)->folder = QStringLiteral("Deck A");
        media = dir.filePath(QStringLiteral("media"));
        QDir().mkpath(media);
    }

    // Starts the deck; with `faults` the pyftpdlib deck, else vsftpd. Its control port is the
    // HyperDeck fixture, which answers every copy's readiness question: stopped, and its unit.
    bool startDeck(bool faults = false)
    {
        const bool started =
            faults ? peer.startScript(QStringLiteral(VANTREL_DECK_FAULTS_FTP)) : peer.startVsftpd();
        if (!started)
            return false;
        setPorts(peer.port(), control.port());
        landOn(std::make_shared<VolumeDestination>(media));
        return true;
    }

    // The clip landed whole in the deck's folder, as a copy leaves it.
    QByteArray landedClip(const QString &path, qint64 size, Kind state = Kind::done)
    {
        const QByteArray bytes = putClip(path, size, state);
        const QString target = landed(path.section(u'/', -1));
        QDir().mkpath(QFileInfo(target).path());
        QFile out(target);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        file(0, int(deck(0)->files.size()) - 1).done = size;
        return bytes;
    }

    // Puts random bytes on the deck and lists the clip; returns the bytes.
    QByteArray putClip(const QString &path, qint64 size, Kind state = Kind::listed)
    {
        const QByteArray bytes = randomBytes(size);
        peer.put(path, bytes);
        deck(0)->files << clip(path, size, state);
        return bytes;
    }

    QString landed(const QString &name) const { return media + QStringLiteral("/Deck A/") + name; }

    // Waits, running the engine's thread, until the clip has settled out of the copy.
    bool settled(int index, int ms = 60000)
    {
        return QTest::qWaitFor(
            [&] {
                const Kind state = file(0, index).state;
                return !deck(0)->working && state != Kind::active && state != Kind::verifying &&
                    state != Kind::queued;
            },
            ms);
    }

    static QByteArray randomBytes(qint64 size)
    {
        QList<quint32> words((size + 3) / 4);
        QRandomGenerator generator{quint32(size)};
        generator.fillRange(words.data(), words.size());
        return QByteArray(reinterpret_cast<const char *>(words.constData()), size);
    }

    // The XXH64 of a file as xxhsum computes it.
    static QString xxhsum(const QString &path)
    {
        QProcess process;
        process.start(QStringLiteral("xxhsum"), {QStringLiteral("-H1"), path});
        process.waitForFinished(60000);
        return QString::fromLatin1(process.readAllStandardOutput()).section(u' ', 0, 0);
    }

    // Changes one byte of a file on disk, as someone behind the app's back would.
    static void flipByte(const QString &path, qint64 at)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(at);
        char byte = 0;
        file.getChar(&byte);
        file.seek(at);
        file.putChar(char(byte ^ 0x5a));
    }

    QList<ActivityLogEntry> logged() { return log->entries(false); }

    FtpPeer peer;
    HyperDeckFixture control;
    QString media;
};
