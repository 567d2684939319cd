#pragma once

#include "core/ClockTimer.h"
#include "core/DispatchedName.h"
#include "core/KeptValue.h"
#include "core/LineSplitter.h"
#include "core/RouterDriverEvent.h"
#include "drivers/runtime/NotKept.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Turns the byte stream of one HyperDeck session into the deck's settings map and events. It
// frames LF-ended lines into one-line replies and blocks, dispatches each by its status code or
// name, asks the follow-up questions the answers call for (slots, clip lists), announces the
// deck once it knows the model and the transport, and reports refusals in the operator's words.
// It also follows the two-step format the session sends, which sees every reply first.
//
// It owns no socket: lines go out through `send`, which the session installs.
class HyperDeckParser : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const RouterDriverEvent &)>;
    enum class FormatStep { prepare, confirm };

    // An unfinished line, and an open block, past these are dropped. A block's lines are held
    // until it ends, and a short line costs far more to hold than its bytes, so its lines are
    // counted too: the longest real block, a clip list, has a few thousand lines of a clip's
    // number, its file name (at most 255 bytes) and two timecodes.
    static constexpr qsizetype lineLimit = 1'000'000;
    static constexpr qsizetype blockLimit = 1024 * 1024;
    static constexpr qsizetype blockLineLimit = 10'000;
    // A deck reports a few hundred fields over all its slots, each name and value a short line;
    // fields past these, which only a deck making them up would send, are not kept.
    static constexpr qsizetype fieldLimit = 2048;
    static constexpr qsizetype fieldNameLimit = 256;
    static constexpr qsizetype fieldValueLimit = 256;
    // The replies kept whole beside the clip list (the deck's list of commands, the network
    // shares and drives it found) run to a few KB; a longer one is not kept.
    static constexpr qsizetype replyTextLimit = 64 * 1024;
    // Every value kept from a reply beside its fields, each stored only within its bound. A reply
    // kept whole is read as a whole, and a format token goes back to the deck to confirm an erase:
    // a longer one is not kept rather than kept cut.
    static constexpr KeptValue commandsReply{"212 commands:", "%1", 1, replyTextLimit,
                                             KeptValue::Longer::dropped};
    static constexpr KeptValue nasDiscovered{"225 nas discovered:", "%1", 1, replyTextLimit,
                                             KeptValue::Longer::dropped};
    static constexpr KeptValue nasList{"225 nas list:", "%1", 1, replyTextLimit, KeptValue::Longer::dropped};
    static constexpr KeptValue nasSelected{"225 nas selected:", "%1", 1, replyTextLimit,
                                           KeptValue::Longer::dropped};
    static constexpr KeptValue externalDriveList{"225 external drive list:", "%1", 1, replyTextLimit,
                                                 KeptValue::Longer::dropped};
    static constexpr KeptValue externalDriveSelected{"225 external drive selected:", "%1", 1, replyTextLimit,
                                                     KeptValue::Longer::dropped};
    static constexpr KeptValue formatTokenValue{"216 format ready:", "token: %1", 1, fieldValueLimit,
                                                KeptValue::Longer::dropped};
    static constexpr std::array kept{commandsReply,     nasDiscovered,         nasList,         nasSelected,
                                     externalDriveList, externalDriveSelected, formatTokenValue};
    static constexpr int probeLimit = 12;
    static constexpr int slotReadLimit = 24;
    // Commands written and not yet answered; a deck that stops answering pushes the oldest out.
    static constexpr qsizetype unansweredLimit = 64;
    static constexpr qint64 formatArmMs = 20000;
    static constexpr qint64 verdictFirstReadMs = 1500;
    static constexpr qint64 verdictSecondReadMs = 4000;
    static constexpr qint64 verdictGiveUpMs = 6000;

    inline static const QString longLineText =
        QStringLiteral("The deck sent more than a megabyte with no line ending, so it was discarded — that "
                       "stream isn't the HyperDeck protocol.");
    inline static const QString longBlockText =
        QStringLiteral("The deck sent more than a megabyte or 10,000 lines in one reply without ending "
                       "it, so it was discarded — that stream isn't the HyperDeck protocol.");
    inline static const QString remoteOffText = QStringLiteral(
        "The deck's remote control is off. Turn on Remote on the deck, or use Enable remote below.");

    HyperDeckParser(QString deviceName, Report report, QObject *parent = nullptr);
    ~HyperDeckParser() override;

    // Where lines (without their line end) go; nothing is sent while it is empty.
    std::function<void(const QString &line)> send;
    // Every line the session wrote, in order. The deck answers each command in turn, with a
    // failure (1xx) or a success (2xx), so a refusal can name the command it answers.
    void noteSent(const QString &line);
    // A new session: nothing written on an earlier one will be answered.
    void forgetSent() { unanswered_.clear(); }

    void ingest(QByteArrayView bytes);
    // Asks the deck for its whole state: on greeting and on "command" = "refresh".
    void interrogate();

    const QMap<QString, QString> &config() const { return config_; }
    qint64 lastInboundMs() const { return lastInboundMs_; }
    bool isRolling() const;
    bool isAnnounced() const { return announced_; }

    // The format follow-up, as the session's timers consult it.
    bool formatInProgress() const { return formatStep_.has_value(); }
    bool formatVerdictPending() const { return formatVerdictPending_; }
    bool awaitingFormatSettle() const { return awaitingFormatSettle_; }
    // Every "format:" line the session sends.
    void noteFormatSent(const QString &line);
    // A background clip-list read of the timeline watch; its answer counts as no new read.
    void noteTimelineRead() { ++outstandingTimelineReads_; }

    // The format token a reply carries, after "token:" or on a line of its own.
    static std::optional<QString> formatToken(const QStringList &reply);
    // Each reply the parser reads by its code, with its reader, which says whether the reply is
    // worth a publication; a reply about a slot numbers it in its "slot id" line. A failure code
    // (1xx) no reader takes is the refusal of the oldest command.
    struct Handling {
        DispatchedName name;
        bool (HyperDeckParser::*read)(const QStringList &body);
        int code() const { return name.key.left(3).toInt(); }
    };
    static const std::vector<Handling> &handlings();

    // The name of a reply: "204 device info:" gives "device info".
    static QString replyName(const QString &statusLine);
    // Whether a status line answers one of the deck's other questions.
    static bool answersAnotherCommand(const QString &statusLine);

private:
    // A refusal in the deck's own words, capitalised.
    static QString failureText(const QString &statusLine);
    // The operator's sentence for a refused command: the command's name when it is known, the
    // deck's words after it.
    static QString refusalText(const QString &statusLine, const std::optional<QString> &command);
    // The oldest unanswered command, taken off the list when `code` answers a command.
    std::optional<QString> takeAnswered(int code);

    struct ArmedFormat {
        qint64 slot = 0;
        QDateTime until;
    };

    // `bytes`: the line's length as received.
    void handle(QString line, qsizetype bytes);
    void dispatch(const QStringList &reply);
    bool dispatchByName(const QString &name, const QStringList &body);
    void dispatchByCode(int code, const QStringList &reply, const QStringList &body,
                        const std::optional<QString> &command);
    bool merge(const QStringList &body, const QString &prefix);
    bool readConnection(const QStringList &body);
    bool readDevice(const QStringList &body);
    bool readAnsweredSlot(const QStringList &body);
    bool readSlot(const QStringList &body);
    bool readClips(const QStringList &body);
    bool readTransport(const QStringList &body);
    bool readPosition(const QStringList &body);
    bool readRemote(const QStringList &body);
    bool readConfiguration(const QStringList &body);
    bool readRemoteOff(const QStringList &body);
    bool readEmptyTimeline(const QStringList &body);
    // Keeps `value` under `key` when `kind` keeps it, and publishes.
    void keepReply(const KeptValue &kind, const QString &key, QStringView value);
    // A field the deck reported, within the limits below; true when it changed or was not kept.
    bool setField(const QString &key, QString value);
    // Keeps the value and notes it for the next publication; true when it changed.
    bool set(const QString &key, QString value);
    // A value past its bound came for `key`: the older one is taken away too, and the key is
    // published gone and told about.
    void drop(const QString &key, NotKept &notKept);
    void probe(const QString &question);
    void requestSlots();
    void mergeSlot(const QStringList &body);
    void mergeClips(const QStringList &body);
    void refreshTimelineIfDiskChanged();
    void announceIfReady();
    void publish();
    void sendLine(const QString &line);
    std::optional<qint64> activeSlot() const;

    // The format follow-up.
    bool noteFormatReply(const QStringList &reply, int code);
    void confirmAccepted(const QString &statusLine);
    void tokenArrived(const QString &token);
    void runVerdict(qsizetype clipCount, bool anyLine);
    void settleCheck(qint64 slot, const std::optional<QString> &status);
    void verdictRead();
    void verdictGiveUp();
    void endFormat();
    void logReceived(const QStringList &reply);
    // One line of the transcript, cut as a sentence is; only the lines shown are kept.
    void logLine(const QString &line);
    void publishFormatLog();
    QString formatSlotText() const;

    Report report_;
    QString deviceName_;
    LineSplitter buffer_;
    QStringList pending_;
    qsizetype pendingBytes_ = 0;
    bool inBlock_ = false;
    bool droppingBlock_ = false; // a block past its bound, until its end
    std::optional<QString> formatReadyLine_; // a "216 format ready" waiting for its token line
    qint64 lastInboundMs_ = 0;
    bool announced_ = false;
    QMap<QString, QString> config_;
    QMap<QString, QString> unpublished_; // what changed since the last publication
    qsizetype fieldCount_ = 0; // keys the deck's fields made
    NotKept fieldsNotKept_{{}, fieldValueLimit}; // fields past their bound since the last publication
    QStringList probesAwaiting_;
    QStringList unanswered_;
    int slotReadsAwaiting_ = 0;
    QString lastActiveSlot_;
    QString lastTransportStatus_;
    bool sawTransportReport_ = false;
    int outstandingTimelineReads_ = 0;

    std::optional<FormatStep> formatStep_;
    std::optional<ArmedFormat> formatArmed_;
    std::optional<qint64> formatSlot_;
    QStringList formatLog_;
    bool awaitingFormatSettle_ = false;
    bool formatVerdictPending_ = false;
    int formatVerdictReads_ = 0;
    ClockTimer verdictFirstRead_;
    ClockTimer verdictSecondRead_;
    ClockTimer verdictGiveUp_;
};
