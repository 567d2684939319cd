#pragma once

#include "core/NetworkLink.h"
#include "core/TransferSource.h"
#include "offload/EngineHop.h"
#include "offload/HyperDeckTransferConfig.h"
#include "offload/ReadBack.h"
#include "offload/transfer/WatchedDestination.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ActivityLog;
class ClockTimer;
class FTPAbort;
class QThreadPool;
class TransferDestination;
namespace DeckListingRun {
struct Outcome;
} // namespace DeckListingRun
namespace HyperDeckFormatter {
enum class Filesystem;
class Transcript;
} // namespace HyperDeckFormatter
namespace TransferTarget {
struct Address;
struct VolumeFacts;
struct Resolution;
} // namespace TransferTarget

// The offload engine of one offload row: it knows the row's decks, every clip on them and the
// destination, copies and proves clips, and publishes everything it knows as one flat map of
// text keys. Its state lives on the thread it was moved to and is only touched there; blocking
// work (FTP, files, probes) runs on shared thread pools and hands its results back as queued
// calls, dropped on arrival when their ticket has moved on. Commands and reports are never
// delayed by a slow deck or server.
class TransferEngine : public QObject {
    Q_OBJECT

public:
    // A time in seconds since 2001-01-01 00:00 UTC with a byte count.
    struct Sample {
        double at = 0;
        qint64 bytes = 0;
        bool operator==(const Sample &) const = default;
    };

    struct Destination {
        std::shared_ptr<const TransferTarget::Address> address;
        QString user;
        QString password; // never published or logged
        // False while the operator has named no destination at all: nothing to check yet.
        bool given = true;
        // Why the address named cannot be used, when it was stored before such an address was
        // refused where it is typed: the check says it rather than try a server it cannot name.
        std::optional<QString> unreadable;
    };

    struct ServerMemory {
        QStringList folders; // directly under the destination root, ascending
        QHash<QString, QString> index; // unit identity -> folder whose marker names it
    };

    struct Surroundings {
        std::optional<qint64> free;
        std::optional<qint64> total;
        std::shared_ptr<const TransferTarget::VolumeFacts> facts;
        QString mount;
        std::optional<NetworkLink::Link> serverLink;
        std::optional<NetworkLink::Link> deckLink;
        double takenAt = 0;
        bool everTaken = false;
    };

    enum class HoldKind { recording, unreachable, mismatch, unidentified };
    static QString holdKindText(HoldKind kind);
    static std::optional<HoldKind> holdKindFromText(const QString &text);

    struct ClipFile {
        enum class Kind { failed, listed, queued, active, done, already, verifying, verified, partial };
        QString path;
        QString name;
        QString landing;
        qint64 size = 0;
        QString modified;
        bool contentMismatched = false;
        int attempts = 0;
        bool recopy = false;
        bool verifiedBefore = false;
        int run = 0;
        QString landedAs;
        Kind state = Kind::listed;
        QString failure; // the reason while `state` is failed
        ClipProof proof = ClipProof::unstated;
        qint64 done = 0;

        void fail(const QString &reason)
        {
            state = Kind::failed;
            failure = reason;
        }
        // "listed", "queued", …; "failed " and the reason.
        QString stateText() const;
    };

    struct Progress {
        qint64 read = 0;
        qint64 total = 0;
    };

    struct LandingCheck {
        int here = 0;
        int missing = 0;
        int shortCount = 0;
        int knownWrong = 0;
        double at = 0;
        QStringList exceptions;
    };

    struct LoggedHold {
        QString sentence;
        double at = 0;
    };

    // A deck is shared: background work keeps the deck it works for, even after the list changed.
    struct Deck {
        explicit Deck(const TransferSource &source);

        TransferSource source;
        QList<ClipFile> files;
        QString folder;
        QString folderResolvedFor;
        std::optional<QString> uniqueID;
        bool markerWritten = false;
        int listingSeq = 0;
        std::shared_ptr<FTPAbort> listing; // ends the listing under way, if any
        bool listingBusy = false; // a listing's thread has not yet handed back its result
        std::optional<int> listingWaits; // the ticket of a listing to start once that thread is free
        QString status = QStringLiteral("…");
        bool working = false;
        std::optional<double> movedAt;
        std::optional<double> activeSince;
        bool formatting = false;
        QList<Sample> samples;
        bool held = false;
        HoldKind holdKind = HoldKind::unreachable;
        int holdStreak = 0;
        QString formatState;
        QString formatLog;
        bool checkingInFull = false;
        std::optional<Progress> checking;
        QList<Sample> checkSamples;
        std::optional<QString> landingSkip;
        bool departed = false;
        std::optional<QString> loggedLanding;
        std::optional<LandingCheck> landingCheck;
        int checkSeq = 0;
        std::optional<LoggedHold> loggedHold;
        std::optional<double> erasedAt;
        std::optional<double> formatStartedAt;
        QString summary = QStringLiteral("…");
        // The clip rows last published and their text: a deck whose rows did not change since
        // the last map reuses the text instead of coding thousands of rows again.
        QList<HyperDeckTransferConfig::ClipRow> publishedRows;
        QString publishedClips;

        QString idText() const; // upper-case UUID text, as commands and keys name the deck
        // -1 when the clip is gone. The clip found last is tried first: a copy's progress asks for
        // the same clip over and over, and a deck may list thousands.
        int indexOf(const QString &path) const;
        mutable int lastFound = -1;
    };
    using DeckPtr = std::shared_ptr<Deck>;

    struct DeckReady {
        std::optional<QString> identity;
    };
    struct DeckHeld {
        HoldKind kind = HoldKind::unreachable;
        QString sentence;
    };
    using DeckReadiness = std::variant<DeckReady, DeckHeld>;

    using Report = QMap<QString, QString>;
    // What a clip copy posts when it ends.
    struct CopyOutcome;

    // Only builds state: no network, file or keychain access, no timer, nothing published.
    TransferEngine(Destination destination, const QList<TransferSource> &sources, int deckPort,
                   int controlPort);
    ~TransferEngine() override;

    // Called on the engine's thread with every published map; must not block.
    std::function<void(const Report &)> onReport;
    // Where problems are journalled; the application's activity log unless a test sets another.
    void setActivityLog(ActivityLog *log) { activityLog_ = log; }

    // Each returns at once and may be called from any thread; the work runs on the engine's thread.
    void start();
    void shutdown();
    void perform(const QString &command);

    // Appends a sample and drops those more than 60 seconds older than it.
    static void appendSample(QList<Sample> &samples, double at, qint64 bytes);
    // Bytes per second over the samples, from the first sample's time to now.
    static double rate(const QList<Sample> &samples, double now);
    // Seconds since 2001-01-01 00:00 UTC on the program's clock.
    static double now();

    // Landing names of the clips of one listing: unique within the deck, stable, safe.
    static QHash<QString, QString> landingNames(const QStringList &paths);
    static QString safeLandingName(const QString &name);
    static QString shortHash(const QString &text);
    static std::optional<QString> besidePath(const QString &path, const QString &modified);

    // The pools background work runs on: utility for checks, user-initiated for copies, renames
    // and erases, and one for deck listings with room for many at once, so a listing never waits
    // behind a copy or behind a deck that stalls. A deck holds at most one listing thread.
    // Full verifications, which hold a thread for a deck's whole clip list, and the surroundings,
    // whose file-system calls can hang on a share, have pools of their own, so that destination
    // and landing checks never wait behind them.
    static QThreadPool &utilityPool();
    static QThreadPool &userPool();
    static QThreadPool &listingPool();
    static QThreadPool &verificationPool();
    static QThreadPool &surroundingsPool();

    // How long a call on the destination (its check, a landing check, the surroundings) may take
    // before the engine stops waiting for it and says the share does not answer.
    static constexpr qint64 fileSystemLimitMs = 15'000;
    // `what` says which call went unanswered, as "its free space could not be read".
    static QString silentShareSentence(const QString &what);

    // Read-only views for tests and the driver.
    const QList<DeckPtr> &decks() const { return decks_; }
    const QString &runState() const { return runState_; }
    int generation() const { return generation_->load(); }
    int runSeq() const { return runSeq_; }
    const QString &destinationStatus() const { return destinationStatus_; }
    bool isReporting() const { return reporter_ != nullptr; }
    const QUuid &awakeID() const { return awakeID_; }

private:
    friend class TransferEngineTest;
    friend struct OffloadCopyBenchAccess;

    // Lifecycle and publishing.
    void startOnThread();
    void shutdownOnThread();
    void beginReporting();
    void tick();
    bool wantsAwake() const;
    void report(bool edge);
    void publishRunKeys(Report &map, double now);
    void publishDeckKeys(Report &map, Deck &deck, const std::optional<QString> &activeName, double now);
    void publishServerKeys(Report &map) const;

    // Commands and run control.
    void handle(const QString &command);
    void pause();
    void resume();
    void cancel();
    void expect(const QString &deckID, const std::optional<QString> &identity);
    void pump();
    void noteHold(Deck &deck, HoldKind kind, const QString &sentence);
    void releaseHoldsForFreshPress();
    DeckPtr deckNamed(const QString &id) const;
    // `waitSeconds` bounds each reply of the deck's control port.
    static DeckReadiness readiness(const QString &host, int port, const std::optional<QString> &expected,
                                   double waitSeconds = 4);

    // Queueing.
    enum class Choice { every, byID };
    void enqueue(bool recopy, Choice choice, const QString &deckID = {});
    void enqueueMany(const QString &deckID, const QStringList &paths);
    bool refuseWithoutDestination();
    void startRunNumber();

    // Destination, sources, listing and folders.
    void refreshEverything();
    void checkDestination(std::function<void()> then);
    void refreshSurroundings();
    struct Checked;
    void applyCheck(const Checked &checked);
    void checkSilent(ClockTimer *limit, int seq, const std::function<void()> &then);
    void surroundingsSilent(ClockTimer *limit);
    void takeSurroundings(Surroundings taken);
    // Whether two readings of the destination's surroundings report the same.
    static bool sameReadings(const Surroundings &a, const Surroundings &b);
    // The time limit of one call on the destination: `silent` runs if the limit passes first.
    // Made on the engine's thread; the call starts it with beginLimit from its worker.
    ClockTimer *limitCall(std::function<void(ClockTimer *)> silent);
    static void beginLimit(EngineHop &hop, ClockTimer *limit);
    // The call is out past its limit: the destination row says so until every such call is back.
    void shareSilent(const void *call, const QString &sentence);
    // The call came back; true when it had passed its limit and said so.
    bool settleCall(ClockTimer *limit);
    bool shareAnswered(const void *call);
    // Copies and full verifications write and read the share from their own threads: a call of
    // theirs that shows no sign of life for the limit makes the destination row say so.
    void watchCalls();
    void setSources(const QString &lines);
    void listDeck(const DeckPtr &deck);
    void startListing(const DeckPtr &deck);
    void applyListing(Deck &deck, const DeckListingRun::Outcome &outcome, const QString &landingPath);
    void reconcileErase(Deck &deck, qsizetype count);
    void renameFolder(const QString &deckID, const QString &name);
    std::optional<QString> renameRefusal(const Deck &deck) const;
    void adoptFolder(const DeckPtr &deck, const QString &from, const QString &to, const QString &identity,
                     const QString &resolvedFor, bool claimed);
    static QString legacyFolderName(const QString &name, const QString &host);
    QString folderPath(const QString &folder) const;

    // Clip work.
    class ClipCopy;
    class FullReadBack;
    void transfer(const DeckPtr &deck, int index);
    void settle(const CopyOutcome &outcome);
    void holdDeck(const DeckPtr &deck, HoldKind kind, const QString &sentence);
    void markReady(Deck &deck);
    void recordSample(qint64 bytes);
    void finishOne(const DeckPtr &deck);
    void checkLanding(const DeckPtr &deck);
    void landingSilent(ClockTimer *limit, const DeckPtr &deck, int seq);
    void verifyLanded(const DeckPtr &deck);
    void format(const QString &deckID, bool force, const QString &filesystem);
    void refuseFormat(Deck &deck, const QString &sentence);
    void beatWhileErasing(const DeckPtr &deck);
    // Erases the deck's media in the background once every clip is proved; ends `formatting`.
    void runErase(const DeckPtr &deck, const QList<ClipFile> &files, bool hfs);
    // The erase session itself, blocking; the sentence the run ends with.
    static QString eraseSession(const TransferSource &source, int controlPort,
                                HyperDeckFormatter::Filesystem filesystem, qsizetype listedClips,
                                const std::shared_ptr<HyperDeckFormatter::Transcript> &transcript,
                                const std::function<void(const QString &)> &progress);
    void finishErase(const DeckPtr &deck, const QString &sentence, const QString &log);
    ActivityLog &activityLog() const;

    Destination destination_;
    int deckPort_ = 21;
    int controlPort_ = 9993;
    std::optional<ServerMemory> memory_;
    QList<DeckPtr> decks_;
    QString destinationStatus_ = QStringLiteral("unchecked");
    std::shared_ptr<TransferDestination> landing_;
    QString landingPath_;
    QString runState_ = QStringLiteral("idle");
    // Read by background work without a hop to the engine's thread; moved only there.
    std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
    ClockTimer *reporter_ = nullptr;
    int heartbeats_ = 0;
    QUuid awakeID_ = QUuid::createUuid();
    QList<Sample> samples_;
    Surroundings surroundings_;
    bool surroundingsInFlight_ = false;
    // The limit of the gathering of the surroundings that is out, if one is.
    ClockTimer *surroundingsLimit_ = nullptr;
    // The limits of calls out on the destination that passed them and said so.
    QSet<const void *> silentCalls_;
    // The copies' and verifications' calls on the destination, and whether their silence is shown.
    std::shared_ptr<DestinationCalls> calls_ = std::make_shared<DestinationCalls>();
    bool callsSilent_ = false;
    // What the destination said before its share fell silent, given back when it answers again.
    std::optional<QString> statusBeforeSilence_;
    // Numbers destination checks, so that only the latest one's silence speaks for the share.
    int checkSeq_ = 0;
    // How the destination check turns the row's destination into a working one; a test puts a
    // share of its own here.
    std::function<TransferTarget::Resolution(const Destination &)> resolver_;
    int runSeq_ = 0;
    ActivityLog *activityLog_ = nullptr;
    // Workers post their results through it; it goes quiet when the engine goes.
    std::shared_ptr<EngineHop> hop_ = std::make_shared<EngineHop>(this);
};
