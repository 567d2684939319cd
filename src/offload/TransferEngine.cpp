#include "offload/TransferEngine.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/KeepAwake.h"
#include "core/ProcessPool.h"
#include "offload/transfer/FTPAbort.h"
#include "routelog/ActivityLog.h"

#include <QThreadPool>
#include <QTimeZone>

namespace {

constexpr qint64 reportingMs = 250;

// At the end of the program no FTP conversation of the pools' work may hold the exit.
void endConversations()
{
    FTPAbort::process().abort();
}

const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

QString TransferEngine::holdKindText(HoldKind kind)
{
    switch (kind) {
    case HoldKind::recording:
        return QStringLiteral("recording");
    case HoldKind::unreachable:
        return QStringLiteral("unreachable");
    case HoldKind::mismatch:
        return QStringLiteral("mismatch");
    case HoldKind::unidentified:
        return QStringLiteral("unidentified");
    }
    return {};
}

std::optional<TransferEngine::HoldKind> TransferEngine::holdKindFromText(const QString &text)
{
    for (HoldKind kind :
         {HoldKind::recording, HoldKind::unreachable, HoldKind::mismatch, HoldKind::unidentified}) {
        if (holdKindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString TransferEngine::ClipFile::stateText() const
{
    switch (state) {
    case Kind::failed:
        return QStringLiteral("failed ") + failure;
    case Kind::listed:
        return QStringLiteral("listed");
    case Kind::queued:
        return QStringLiteral("queued");
    case Kind::active:
        return QStringLiteral("active");
    case Kind::done:
        return QStringLiteral("done");
    case Kind::already:
        return QStringLiteral("already");
    case Kind::verifying:
        return QStringLiteral("verifying");
    case Kind::verified:
        return QStringLiteral("verified");
    case Kind::partial:
        return QStringLiteral("partial");
    }
    return {};
}

TransferEngine::Deck::Deck(const TransferSource &from)
    : source(from)
    , folder(legacyFolderName(from.name, from.host))
{ }

QString TransferEngine::Deck::idText() const
{
    return source.id.toString(QUuid::WithoutBraces).toUpper();
}

int TransferEngine::Deck::indexOf(const QString &path) const
{
    if (lastFound >= 0 && lastFound < files.size() && files[lastFound].path == path)
        return lastFound;
    for (int i = 0; i < files.size(); ++i) {
        if (files[i].path == path)
            return lastFound = i;
    }
    return -1;
}

TransferEngine::TransferEngine(Destination destination, const QList<TransferSource> &sources, int deckPort,
                               int controlPort)
    : destination_(std::move(destination))
    , deckPort_(deckPort)
    , controlPort_(controlPort)
{
    for (const TransferSource &source : sources)
        decks_ << std::make_shared<Deck>(source);
    auto *watch = new ClockTimer(1000, ClockTimer::Kind::repeating, this);
    connect(watch, &ClockTimer::timeout, this, &TransferEngine::watchCalls);
    watch->start();
}

TransferEngine::~TransferEngine()
{
    hop_->sever();
    // Nobody is left to take a listing's result.
    for (const DeckPtr &deck : decks_) {
        if (deck->listing)
            deck->listing->abort();
    }
    // A released engine lets go of its hold on the computer's sleep, whatever was running.
    KeepAwake::set(false, awakeID_);
}

void TransferEngine::start()
{
    QMetaObject::invokeMethod(this, &TransferEngine::startOnThread, Qt::QueuedConnection);
}

void TransferEngine::shutdown()
{
    QMetaObject::invokeMethod(this, &TransferEngine::shutdownOnThread, Qt::QueuedConnection);
}

void TransferEngine::perform(const QString &command)
{
    QMetaObject::invokeMethod(
        this, [this, command] { handle(command); }, Qt::QueuedConnection);
}

void TransferEngine::startOnThread()
{
    beginReporting();
    refreshEverything();
}

void TransferEngine::shutdownOnThread()
{
    generation_->fetch_add(1);
    runState_ = QStringLiteral("idle");
    delete reporter_;
    reporter_ = nullptr;
    KeepAwake::set(false, awakeID_);
}

void TransferEngine::beginReporting()
{
    delete reporter_;
    reporter_ = new ClockTimer(reportingMs, ClockTimer::Kind::repeating, this);
    QObject::connect(reporter_, &ClockTimer::timeout, this, &TransferEngine::tick);
    reporter_->start();
}

bool TransferEngine::wantsAwake() const
{
    if (runState_ == u"running")
        return true;
    for (const DeckPtr &deck : decks_) {
        if (deck->working || deck->formatting || deck->checkingInFull)
            return true;
    }
    return false;
}

void TransferEngine::tick()
{
    KeepAwake::set(wantsAwake(), awakeID_, KeepAwake::deckMediaReason);
    const bool working =
        std::any_of(decks_.begin(), decks_.end(), [](const DeckPtr &d) { return d->working; });
    if (working) {
        report(false);
    } else if (runState_ != u"idle") {
        if (++heartbeats_ % 4 == 0)
            report(false);
    }
}

double TransferEngine::rate(const QList<Sample> &samples, double now)
{
    if (samples.isEmpty() || now - samples.front().at < 0.5)
        return 0;
    qint64 bytes = 0;
    for (qsizetype i = 1; i < samples.size(); ++i)
        bytes += samples[i].bytes;
    return double(bytes) / (now - samples.front().at);
}

double TransferEngine::now()
{
    return double(referenceDate().msecsTo(Clock::now())) / 1000.0;
}

// The pools outlive every engine; the end of the program ends their FTP conversations and waits
// for their work within a bound (a share that hangs must not hold the exit).
QThreadPool &TransferEngine::utilityPool()
{
    static QThreadPool *const pool = makeProcessPool({.name = QStringLiteral("offload.utility"),
                                                      .maxThreads = 4,
                                                      .priority = QThread::LowPriority,
                                                      .endWork = endConversations});
    return *pool;
}

// A deck holds one listing thread at most and every listing ends at its deadline, so the pool
// never grows past this: more decks than the offload rows list at once, each on a thread of its own.
QThreadPool &TransferEngine::listingPool()
{
    static QThreadPool *const pool = makeProcessPool({.name = QStringLiteral("offload.listing"),
                                                      .maxThreads = 32,
                                                      .priority = QThread::LowPriority,
                                                      .endWork = endConversations});
    return *pool;
}

// A deck holds one full verification at most, so this bound is never reached by one engine's
// decks; it only keeps a room full of engines from starting threads without end.
QThreadPool &TransferEngine::verificationPool()
{
    static QThreadPool *const pool = makeProcessPool({.name = QStringLiteral("offload.verify"),
                                                      .maxThreads = 32,
                                                      .priority = QThread::LowPriority,
                                                      .endWork = endConversations});
    return *pool;
}

// An engine has one gathering out at most, however long its share hangs; a hung statvfs cannot be
// interrupted, so those threads are given up on rather than waited for.
QThreadPool &TransferEngine::surroundingsPool()
{
    static QThreadPool *const pool = makeProcessPool(
        {.name = QStringLiteral("offload.surroundings"), .maxThreads = 16, .priority = QThread::LowPriority});
    return *pool;
}

QThreadPool &TransferEngine::userPool()
{
    static QThreadPool *const pool = makeProcessPool(
        {.name = QStringLiteral("offload.user"), .maxThreads = 4, .endWork = endConversations});
    return *pool;
}

ActivityLog &TransferEngine::activityLog() const
{
    return activityLog_ ? *activityLog_ : ActivityLog::shared();
}

TransferEngine::DeckPtr TransferEngine::deckNamed(const QString &id) const
{
    for (const DeckPtr &deck : decks_) {
        if (deck->idText() == id)
            return deck;
    }
    return nullptr;
}

#include "moc_TransferEngine.cpp"
