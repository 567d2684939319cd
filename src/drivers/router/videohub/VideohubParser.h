#pragma once

#include "core/ClockTimer.h"
#include "core/DispatchedName.h"
#include "core/KeptValue.h"
#include "core/LineSplitter.h"
#include "core/RouterDriverEvent.h"
#include "core/TextRules.h"
#include "drivers/router/videohub/VideohubProtocol.h"

#include <QByteArray>
#include <QChar>
#include <QMap>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The reading half of the Videohub driver. It cuts the device's byte stream into blocks, keeps
// the device's state as the blocks describe it, and reports it: one `connected` event with the
// whole state once the initial dump is read (at "END PRELUDE:", or 1.2 s after the last block
// for devices that never send it), then one event per label, routing and lock line. A dump that
// ends without the counts of inputs and outputs or without routing is reported as an error, and
// the state follows once a later block brings what was missing.
class VideohubParser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;

    static constexpr qint64 finalizeDelayMs = 1200;
    static constexpr qint64 resyncIntervalMs = 2000;
    static constexpr qsizetype unknownBlocksLimit = 256;
    // One settings block holds at most this many settings and characters: a MultiView reports a
    // few dozen short ones, and a block held whole costs about 2 bytes a character (128 KB).
    static constexpr qsizetype configurationKeysLimit = 256;
    static constexpr qsizetype configurationCharsLimit = 64 * 1024;
    // Every value kept from the device across blocks, each stored only within its bound. Each is
    // read as the operator reads a name, so a longer one is cut as a name is.
    static constexpr KeptValue devicePresent{"VIDEOHUB DEVICE:\nDevice present:", "%1", 1, deviceTextLimit,
                                             KeptValue::Longer::cut};
    static constexpr KeptValue modelName{"VIDEOHUB DEVICE:\nModel name:", "%1", 1, deviceTextLimit,
                                         KeptValue::Longer::cut};
    static constexpr KeptValue friendlyName{"VIDEOHUB DEVICE:\nFriendly name:", "%1", 1, deviceTextLimit,
                                            KeptValue::Longer::cut};
    static constexpr KeptValue uniqueID{"VIDEOHUB DEVICE:\nUnique ID:", "%1", 1, deviceTextLimit,
                                        KeptValue::Longer::cut};
    // Its ports are numbered from 0 on the wire.
    static constexpr KeptValue inputLabel{
        "INPUT LABELS:\n#", "%1", VideohubProtocol::portLimit, deviceTextLimit, KeptValue::Longer::cut, 0};
    static constexpr KeptValue outputLabel{
        "OUTPUT LABELS:\n#", "%1", VideohubProtocol::portLimit, deviceTextLimit, KeptValue::Longer::cut, 0};
    static constexpr std::array kept{devicePresent, modelName,  friendlyName,
                                     uniqueID,      inputLabel, outputLabel};
    inline static const QString overflowText = QStringLiteral(
        "The device sent more than a megabyte with no end-of-block, so it was discarded — that "
        "stream isn't the Videohub protocol.");
    inline static const QString refusedText = QStringLiteral("The device refused the last command.");

    // Each block the parser reads, under its header, with the reader its body goes to; a block
    // numbered by port names the port first on each line. A block past the initial dump waits for
    // no more of it.
    struct Handling {
        DispatchedName name;
        void (VideohubParser::*read)(const QStringList &body);
        bool partOfDump = true;
    };
    static const std::vector<Handling> &handlings();

    VideohubParser(QString deviceName, Emit emit);
    VideohubParser(const VideohubParser &) = delete;
    VideohubParser &operator=(const VideohubParser &) = delete;

    // Called after a refusal; the driver answers with `resyncQuery()`.
    std::function<void()> onResyncNeeded;

    // Every non-empty chunk the device sends.
    void ingest(QByteArrayView bytes);
    // The query to send after a refusal or a failed send; none when one was made less than 2 s ago.
    std::optional<QByteArray> resyncQuery();
    // The last lock letter of the output, 'U' when none is known.
    QChar lockFlag(int output) const { return locks_.value(output, QLatin1Char('U')); }

    bool locksSeen() const { return locksSeen_; }
    const QString &devicePresence() const { return devicePresence_; }
    qint64 lastInboundMs() const { return lastInboundMs_; }
    bool preludeDone() const { return preludeDone_; }

private:
    void handle(const QString &text);
    void readDevice(const QStringList &body);
    void readConfiguration(const QStringList &body);
    template <PortKind kind>
    void readLabels(const QStringList &body);
    void readRouting(const QStringList &body);
    void readLocks(const QStringList &body);
    void readRefusal(const QStringList &body);
    void readEndOfPrelude(const QStringList &body);
    void readNothing(const QStringList &body);
    void reportUnread(const QString &header);
    void reportCutConfiguration(qsizetype refused);
    void reportPresenceIfBlocking();
    void scheduleFinalize();
    void finalizePrelude();
    void reportIncompletePrelude();
    RouterState state() const;

    Emit emit_;
    QString deviceName_;
    LineSplitter buffer_;
    bool preludeDone_ = false;
    QString model_;
    QString uniqueID_;
    QString friendlyName_;
    int inputCount_ = 0;
    int outputCount_ = 0;
    QMap<int, QString> inputLabels_;
    QMap<int, QString> outputLabels_;
    QMap<int, int> routing_;
    QMap<int, QChar> locks_;
    bool locksSeen_ = false;
    std::optional<qint64> lastResyncMs_;
    ClockTimer finalizeTimer_;
    qint64 lastInboundMs_;
    QString devicePresence_ = QStringLiteral("true");
    QSet<QString> unknownBlocksSeen_;
    QString incompleteReported_;
};
