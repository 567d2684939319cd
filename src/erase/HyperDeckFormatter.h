#pragma once

#include "erase/HyperDeckReplyFramer.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Erasing a HyperDeck's media over its Ethernet control protocol: a blocking session on one TCP
// connection, the remote take-over, the survey of the slots, and the two-step format of each
// chosen slot (a prepare that hands back a one-time token, then a confirm with it). Every line
// sent and every reply received goes into a transcript. Everything here blocks the calling
// thread: callers run it off the main thread.
namespace HyperDeckFormatter {

enum class Filesystem { hfs, exfat };
// "HFS+" or "exFAT": the word sent in the prepare.
QString word(Filesystem filesystem);
// Exactly "HFS+" or "exFAT"; none for any other text.
std::optional<Filesystem> filesystemFrom(QStringView text);

// How long the session waits. The default is the deck's real pace; tests of silence shrink every
// wait by `scale` so they run in milliseconds, while the transcript still names the nominal
// seconds of an ask.
struct Timings {
    double scale = 1.0;
    static constexpr double socketSeconds = 8.0;
    static constexpr double askSeconds = 4.0;
    static constexpr double confirmSeconds = 60.0;
    static constexpr double greetingSeconds = 1.2;
    static constexpr double greetingMoreSeconds = 1.0;
    double real(double nominal) const { return nominal * scale; }
};

// The exchange with one deck, shared between the thread that talks to it and the threads that
// show it. One entry is one event; an entry may hold several lines.
class Transcript {
public:
    void append(const QString &entry);
    QStringList lines() const;
    // The entries joined by line feeds.
    QString joined() const;

private:
    mutable std::mutex lock_;
    QStringList lines_;
};
using TranscriptPtr = std::shared_ptr<Transcript>;

struct Phase {
    enum class Kind { erasing, takingControl, askingWhichDisks, checking };
    Kind kind = Kind::takingControl;
    int slot = 0;
    int done = 0;
    int total = 0;
    static Phase erasing(int slot, int done, int total) { return {Kind::erasing, slot, done, total}; }
    QString sentence() const;
};

struct Media {
    int slot = 0;
    QString volumeName;
    bool operator==(const Media &) const = default;
};

struct Survey {
    QList<Media> media;
    QStringList notReady;
    int scanned = 0;
};

struct Erasure {
    QList<int> erased;
    QStringList notReady;
};

// Why an erase stopped; `description()` is the operator's sentence.
struct Failure {
    enum class Kind {
        unreachable,
        refused,
        noToken,
        noMedia,
        listedButNoSlot,
        remoteDisabled,
        mediaNotReady,
        partial,
        wrongUnit,
        slotNotMounted,
    };
    Kind kind = Kind::refused;
    QString text; // unreachable, refused, noToken, remoteDisabled; partial's "then"
    QStringList texts; // mediaNotReady; slotNotMounted's notReady
    qint64 clips = 0; // listedButNoSlot
    qint64 scanned = 0; // noMedia, listedButNoSlot
    QList<int> slots; // partial's erased; slotNotMounted's slots
    QList<int> mounted; // slotNotMounted
    QString expected; // wrongUnit
    QString answered; // wrongUnit

    static Failure of(Kind kind, QString text) { return Failure{kind, std::move(text)}; }
    QString description() const;
};

template <typename T>
using Result = std::expected<T, Failure>;

// One open connection to a deck, used strictly one command at a time. Closes its socket when it
// goes. Replies are framed from a buffer kept between asks, so an answer that arrives in pieces,
// or behind notifications, is never cut at a read's edge.
class Session {
public:
    static Result<std::unique_ptr<Session>> open(const QString &host, int port, TranscriptPtr transcript,
                                                 Timings timings = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Sends the line and waits up to `seconds` (nominal) for an answer that is not a 5xx
    // notification; notifications on the way go to the transcript. Empty text when none came.
    QString ask(const QString &line, double seconds);
    // One line the deck sends after an answer (an old deck's bare format token); empty when
    // none comes within `seconds` (nominal). Recorded like an answer.
    QString follow(double seconds);
    void note(const QString &text, const QString &prefix);
    // Whatever arrives within `seconds` (nominal), up to the end of one reply; not recorded.
    QString drain(double seconds);
    const Timings &timings() const { return timings_; }
    int socket() const { return socket_; }

private:
    Session(int socket, TranscriptPtr transcript, Timings timings);
    // One whole reply from the buffer, reading while the deadline (monotonic ms) allows; what
    // is buffered when it passes, or when the deck closes, comes back as it is.
    QString reply(qint64 deadline);
    // False once the deck closed, failed or stayed silent until the deadline.
    bool readMore(qint64 deadline);

    int socket_ = -1;
    TranscriptPtr transcript_;
    Timings timings_;
    HyperDeckReplyFramer framer_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    bool ended_ = false;
};

// Lines split at every line break, empty ones dropped.
QStringList nonEmptyLines(QStringView text);
std::optional<int> code(QStringView reply);
// Whether the line opens a reply: three digits and a space. A token alone on its line holds no
// space, so one that begins with digits is never taken for a reply.
bool opensReply(QStringView line);
// Blocks of received text: a line that opens a reply starts one.
QStringList blocks(const QString &text);
// The value of a "key: value" line, the key compared trimmed and lower-cased.
std::optional<QString> value(const QString &key, const QString &reply);
// The reply's lines joined by LF. The first line must carry a status code outside 100 to 199;
// exactly one later line may be a bare word of 3 to 64 letters, digits, "-" or "_" (lines with
// a colon and empty lines aside), and that word is the token.
std::optional<QString> bareToken(const QString &reply);

Result<void> takeRemote(Session &session);
Result<Survey> surveyMedia(Session &session, const std::optional<QString> &expected);
Result<QString> prepare(Session &session, int slot, const QString &filesystem, const QString &name);
Result<void> confirm(Session &session, const QString &token);

struct EraseOrder {
    QString host;
    int port = 9993;
    std::optional<QString> expected;
    Filesystem filesystem = Filesystem::exfat;
    qint64 listedClips = 0;
    std::optional<QSet<int>> only;
    std::optional<QString> volumeName;
    Timings timings;
};
Result<Erasure> eraseAllMedia(const EraseOrder &order, const TranscriptPtr &transcript,
                              const std::function<void(const Phase &)> &progress);

// The greeting: a first reply, and up to three more short reads while it is an unfinished block.
QString greet(Session &session);

} // namespace HyperDeckFormatter
