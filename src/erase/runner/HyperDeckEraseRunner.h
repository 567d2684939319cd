#pragma once

#include "core/CancelToken.h"
#include "core/HandOver.h"
#include "core/RouterConnection.h"
#include "erase/EraseLedger.h"
#include "erase/HyperDeckFormatter.h"
#include "erase/runner/DeckSeal.h"
#include "routelog/ActivityLogEntry.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ActivityLog;
class ConnectionStore;
class RouterController;
struct ErasePlanRow;

// The one owner of every deck erase: refusals first, then the erase straight over the deck's
// control protocol or through the offload engine that reads it, the re-read of the deck's clips
// that confirms or retracts the claim, and the ledger of group presses that erase at most three
// decks at a time each. Main thread only; observers connect to `changed`.
class HyperDeckEraseRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int runningLimit = 3;
    static constexpr int heldRuns = 5;
    static inline const QString rereadEmpty = QStringLiteral("the deck now lists no clips");

    struct Request {
        RouterConnection connection;
        QPointer<RouterController> controller;
        HyperDeckFormatter::Filesystem filesystem = HyperDeckFormatter::Filesystem::exfat;
        std::optional<QSet<int>> slots;
        std::optional<QString> volumeName;
        qint64 listedClips = 0;
        std::optional<DeckSeal::Route> route;
        bool force = false;
    };

    struct Job {
        QUuid id;
        QString name;
        QString host;
        QString phase;
        std::optional<QString> verdict;
        QString transcript;
        QDateTime startedAt;
        std::optional<QDateTime> finishedAt;
        bool sent = true;
        std::optional<QString> reread;
        bool isRunning() const { return !verdict; }
    };

    struct Outcome {
        enum class Kind { erased, failed };
        Kind kind = Kind::failed;
        QString text;
        // Erased exactly when the verdict begins with "done".
        static Outcome of(const QString &verdict);
    };

    using Progress = std::function<void(const QString &phase)>;
    using Completion = std::function<void(const Outcome &outcome)>;

    explicit HyperDeckEraseRunner(QObject *parent = nullptr);
    ~HyperDeckEraseRunner() override;
    static HyperDeckEraseRunner &shared();

    // Where the runner's entries go; the application's activity log unless a test sets another.
    void setActivityLog(ActivityLog *log) { activityLog_ = log; }
    // The pace of the direct erase's conversation with the deck (tests shrink it).
    void setTimings(HyperDeckFormatter::Timings timings) { timings_ = timings; }

    // --- One deck (HyperDeckEraseRunner.cpp)
    // Either callback may be empty: a caller that shows the deck's job follows the erase there.
    bool erase(const Request &request, const Progress &progress, const Completion &completion);
    static std::optional<QString> refusal(const Request &request);
    bool isErasing(const QUuid &id) const;
    std::optional<Job> job(const QUuid &id) const;
    std::optional<Job> job(const QString &host) const;
    const QHash<QUuid, Job> &jobs() const { return jobs_; }
    void advance(const QUuid &id, const QString &phase);
    void finish(const QUuid &id, const QString &verdict, const QString &transcript, bool loggedByOffload);
    void revise(const QUuid &id, const QString &verdict, const QString &transcript,
                const std::optional<QString> &reread);
    void settle(const QUuid &id, const Outcome &outcome);
    bool holdsFollowUp(const QUuid &id) const { return followUps_.contains(id); }
    bool holdsDeckController(const QUuid &id) const { return deckControllers_.contains(id); }

    // --- The offload route (HyperDeckEraseRunnerOffload.cpp)
    void runThroughOffload(const QUuid &id, const Request &request, const DeckSeal::Route &route);
    static QString offloadCommand(const QString &deckID, bool force,
                                  HyperDeckFormatter::Filesystem filesystem);

    // --- The re-read (HyperDeckEraseRunnerReread.cpp)
    void rereadTimeline(const QUuid &id, const QString &said, bool compare);
    void settleReread(const QUuid &id, const QString &said, std::optional<qint64> clipsAfter);
    static std::optional<int> formattedSlot(const QString &verdict);

    // --- Group presses (HyperDeckEraseRunnerGroups.cpp)
    QUuid begin(const std::optional<QUuid> &groupID, const QString &action, const QList<ErasePlanRow> &rows,
                const QSet<QUuid> &included, const QSet<QUuid> &forced,
                HyperDeckFormatter::Filesystem filesystem, const QString &phrase, ConnectionStore &store);
    void stopQueued(const QUuid &runID);
    bool hasQueued(const QUuid &runID) const;
    void close(const QUuid &runID);
    std::optional<EraseRun> run(const QUuid &runID) const;
    std::optional<EraseRun> latestRun(const std::optional<QUuid> &groupID) const;
    QList<EraseRun> runs(const std::optional<QUuid> &groupID) const;
    const QList<QUuid> &runOrder() const { return runOrder_; }
    std::optional<EraseEntry> entry(const QUuid &memberID) const;
    std::optional<EraseEntry> entry(const QString &host) const;
    void recordNotSent(const RouterConnection &deck, const QString &reason);
    bool holdsAwake() const { return awake_; }

Q_SIGNALS:
    void changed();

private:
    void note(ActivityLogEntry::Kind kind, const QString &device, const QString &host, const QString &reason,
              const QString &detail);
    void startDirect(const QUuid &id, const Request &request);
    QCoro::Task<> watchOffload(QUuid id, DeckSeal::Route route, QString before);
    QCoro::Task<> reread(QUuid id, QPointer<RouterController> deck, QString said, bool compare,
                         qint64 readsBefore, std::optional<int> slot);
    void pump(const QUuid &runID);
    void start(const QUuid &runID, const RouterConnection &member, bool forced, ConnectionStore &store,
               HyperDeckFormatter::Filesystem filesystem);
    void update(const QUuid &memberID, const std::function<void(EraseEntry &)> &change);
    void storeRun(const EraseRun &run);
    void forgetRun(const QUuid &runID, const QString &reason);
    void stopWaiting(const QUuid &runID, const QString &state, const QString &message);
    void recordMessage(const RouterConnection &deck, const QString &message);
    std::optional<RouterConnection> memberOf(ConnectionStore &store, const EraseEntry &entry) const;
    void reviewAwake();

    QHash<QUuid, Job> jobs_;
    QHash<QUuid, Completion> completions_;
    QHash<QUuid, Progress> progressions_;
    QHash<QUuid, Completion> followUps_;
    QHash<QUuid, QPointer<RouterController>> deckControllers_;
    QHash<QUuid, EraseRun> runs_;
    QUuid awakeID_ = QUuid::createUuid();
    bool awake_ = false;
    QList<QUuid> runOrder_;
    QHash<QUuid, QPointer<ConnectionStore>> runStores_;
    QHash<QUuid, QList<QUuid>> entryRun_;
    ActivityLog *activityLog_ = nullptr;
    HyperDeckFormatter::Timings timings_;
    // Ends the re-reads still waiting when the runner or, for the shared one, the application goes.
    CancelToken rereads_;
    // The erase sessions' phases from their pool threads, each with its job.
    HandOver<QList<std::pair<QUuid, QString>>> phases_;
};
