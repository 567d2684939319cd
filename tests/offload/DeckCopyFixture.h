#pragma once

#include "TransferEngineFixture.h"
#include "offload/transfer/FtpPeers.h"
#include "offload/transfer/XXHash64.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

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

    // Starts the deck; with `faults` the pyftpdlib deck, else vsftpd. Nothing answers the
    // control port, so no readiness question is asked (the deck port is not 21).
    bool startDeck(bool faults = false)
    {
        const bool started = faults ? peer.startFaults() : peer.startVsftpd();
        if (!started)
            return false;
        setPorts(peer.port(), closedPort());
        landOn(std::make_shared<VolumeDestination>(media));
        return true;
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

    static int closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    QList<ActivityLogEntry> logged() { return log->entries(false); }

    FtpPeer peer;
    QString media;
};
