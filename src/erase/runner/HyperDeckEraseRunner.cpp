#include "erase/runner/HyperDeckEraseRunner.h"

#include "control/RouterController.h"
#include "core/BackgroundWork.h"
#include "core/Clock.h"
#include "core/KeepAwake.h"
#include "core/ProcessPool.h"
#include "core/RouterVendor.h"
#include "core/TextRules.h"
#include "routelog/ActivityLog.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// An erase session blocks on its deck for up to a minute. Sessions get threads of their own: on
// Qt's shared pool, one thread per processor, two of them would hold up everything else that
// pool runs (host lookups among it) until they ended.
QThreadPool &sessionPool()
{
    static QThreadPool *const pool = makeProcessPool(
        {.name = QStringLiteral("erase.sessions"), .maxThreads = 8, .priority = QThread::HighPriority});
    return *pool;
}

const QString pressedAgainReason = QStringLiteral(
    "Erase was pressed again while an erase was already running on this deck. The first one is still going; "
    "the second did nothing.");
const QString choiceNotAppliedReason = QStringLiteral("A bay or a volume name was asked for on a deck the "
                                                      "offload tracks; the offload erases every mounted disk "
                                                      "and keeps its name, so the choice was not applied.");

QString article(const QString &name)
{
    const QChar first = name.isEmpty() ? QChar(u'X') : name.toUpper().at(0);
    return QStringLiteral("AEIOU").contains(first) ? QStringLiteral("an") : QStringLiteral("a");
}

QString verdictOf(const HyperDeckFormatter::Result<HyperDeckFormatter::Erasure> &result, const QString &word)
{
    if (!result)
        return result.error().description();
    QStringList slots;
    for (int slot : result->erased)
        slots << QString::number(slot);
    QString verdict = result->erased.size() == 1
        ? QString(QStringLiteral("done — slot ") + slots.first() + QStringLiteral(" as ") + word)
        : QString(QStringLiteral("done — ") + QString::number(slots.size()) +
                  QStringLiteral(" disks (slots ") + slots.join(QStringLiteral(", ")) +
                  QStringLiteral(") as ") + word);
    if (!result->notReady.isEmpty())
        verdict += QStringLiteral(". Not erased: ") + result->notReady.join(QStringLiteral("; "));
    return verdict;
}

} // namespace

HyperDeckEraseRunner::Outcome HyperDeckEraseRunner::Outcome::of(const QString &verdict)
{
    return {verdict.startsWith(u"done") ? Kind::erased : Kind::failed, verdict};
}

HyperDeckEraseRunner::HyperDeckEraseRunner(QObject *parent)
    : QObject(parent)
    , phases_(this, [this](const QList<std::pair<QUuid, QString>> &phases) {
        for (const auto &[id, phase] : phases)
            advance(id, phase);
    })
{ }

HyperDeckEraseRunner::~HyperDeckEraseRunner()
{
    rereads_.cancel();
    if (awake_)
        KeepAwake::set(false, awakeID_);
}

HyperDeckEraseRunner &HyperDeckEraseRunner::shared()
{
    static auto *runner = [] {
        auto *made = new HyperDeckEraseRunner;
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QObject::destroyed, made, [made] { made->rereads_.cancel(); });
        return made;
    }();
    return *runner;
}

void HyperDeckEraseRunner::note(ActivityLogEntry::Kind kind, const QString &device, const QString &host,
                                const QString &reason, const QString &detail)
{
    ActivityLog &log = activityLog_ ? *activityLog_ : ActivityLog::shared();
    log.note(kind, device, host, QString(), std::nullopt, reason, detail);
}

std::optional<QString> HyperDeckEraseRunner::refusal(const Request &request)
{
    const RouterConnection &deck = request.connection;
    if (deck.vendor == RouterVendor::ajaKiPro ||
        (deck.vendor == RouterVendor::simulator && deck.simulates == RouterVendor::ajaKiPro)) {
        const QString name = RouterVendors::displayName(RouterVendor::ajaKiPro);
        return QStringLiteral("this is ") + article(name) + u' ' + name +
            QStringLiteral(", and the app erases only HyperDecks. Nothing was erased.");
    }
    if (deck.vendor == RouterVendor::simulator)
        return QStringLiteral(
            "This is a demo deck. There is no box at its address to erase; its own panel runs "
            "the demo's two-step instead. Nothing was erased.");
    if (!request.controller || !request.controller->isConnected())
        return QStringLiteral(
            "this deck is not connected, so the app cannot tell whether it is recording. Nothing "
            "was erased. Connect it and press Erase again.");
    const QMap<QString, QString> &settings = request.controller->deviceConfig().raw;
    const auto status = settings.constFind(QStringLiteral("transport.status"));
    if (status == settings.cend())
        return QStringLiteral(
            "this deck has not said whether it is recording, so nothing was erased. Wait for it "
            "to report, then press Erase again.");
    if (*status == u"record")
        return QStringLiteral(
            "this deck is recording. Nothing was erased. Stop the recording and press Erase "
            "again.");
    return std::nullopt;
}

bool HyperDeckEraseRunner::erase(const Request &request, const Progress &progress,
                                 const Completion &completion)
{
    const QUuid id = request.connection.id;
    const RouterConnection &deck = request.connection;
    if (isErasing(id)) {
        note(ActivityLogEntry::Kind::eraseFailed, deck.name, deck.host, pressedAgainReason,
             jobs_[id].transcript);
        if (completion)
            completion(Outcome{Outcome::Kind::failed,
                               QStringLiteral("an erase is already running on this deck — the one "
                                              "in flight is the answer to this press")});
        return false;
    }
    const QDateTime now = Clock::now();
    if (const std::optional<QString> refused = refusal(request)) {
        deckControllers_.remove(id);
        jobs_[id] =
            Job{id, deck.name, deck.host, QString(), *refused, QString(), now, now, true, std::nullopt};
        Q_EMIT changed();
        note(ActivityLogEntry::Kind::eraseFailed, deck.name, deck.host, *refused, QString());
        if (completion)
            completion(Outcome{Outcome::Kind::failed, *refused});
        return false;
    }
    jobs_[id] =
        Job{id,           deck.name, deck.host,   QStringLiteral("Starting…"), std::nullopt, QString(), now,
            std::nullopt, true,      std::nullopt};
    completions_[id] = completion;
    if (progress)
        progressions_[id] = progress;
    else
        progressions_.remove(id);
    deckControllers_[id] = request.controller;
    Q_EMIT changed();
    if (request.route) {
        if (request.slots || request.volumeName)
            note(ActivityLogEntry::Kind::eraseFailed, deck.name, deck.host, choiceNotAppliedReason,
                 QString());
        runThroughOffload(id, request, *request.route);
        return true;
    }
    startDirect(id, request);
    return true;
}

void HyperDeckEraseRunner::startDirect(const QUuid &id, const Request &request)
{
    HyperDeckFormatter::EraseOrder order;
    order.host = request.connection.host;
    order.port = request.connection.port;
    order.expected = request.connection.hardwareID;
    order.filesystem = request.filesystem;
    order.listedClips = request.listedClips;
    order.only = request.slots;
    order.volumeName = request.volumeName;
    order.timings = timings_;
    // The session blocks on its pool thread; its phases reach this thread in the order they came,
    // a few an erase, and its verdict once it ends.
    const auto work = [post = phases_.poster(), id, order] {
        auto transcript = std::make_shared<HyperDeckFormatter::Transcript>();
        const auto result = HyperDeckFormatter::eraseAllMedia(
            order, transcript, [&post, id](const HyperDeckFormatter::Phase &phase) {
                post.fold([&](QList<std::pair<QUuid, QString>> &waiting) {
                    waiting.append({id, phase.sentence()});
                });
            });
        return std::pair{verdictOf(result, HyperDeckFormatter::word(order.filesystem)), transcript->joined()};
    };
    runThenApply(sessionPool(), this, work, [this, id](const std::pair<QString, QString> &ended) {
        finish(id, ended.first, ended.second, false);
    });
}

bool HyperDeckEraseRunner::isErasing(const QUuid &id) const
{
    const auto found = jobs_.constFind(id);
    return found != jobs_.cend() && found->isRunning();
}

std::optional<HyperDeckEraseRunner::Job> HyperDeckEraseRunner::job(const QUuid &id) const
{
    const auto found = jobs_.constFind(id);
    return found == jobs_.cend() ? std::nullopt : std::optional<Job>(*found);
}

std::optional<HyperDeckEraseRunner::Job> HyperDeckEraseRunner::job(const QString &host) const
{
    const QString wanted = trimSpacesAndTabs(host);
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<Job> latest;
    for (const Job &candidate : jobs_) {
        if (trimSpacesAndTabs(candidate.host) != wanted)
            continue;
        const QDateTime at = candidate.finishedAt.value_or(candidate.startedAt);
        if (!latest || at > latest->finishedAt.value_or(latest->startedAt))
            latest = candidate;
    }
    return latest;
}

void HyperDeckEraseRunner::advance(const QUuid &id, const QString &phase)
{
    const auto found = jobs_.find(id);
    if (found == jobs_.end() || !found->isRunning() || found->phase == phase)
        return;
    found->phase = phase;
    Q_EMIT changed();
    if (const auto progress = progressions_.value(id))
        progress(phase);
}

void HyperDeckEraseRunner::finish(const QUuid &id, const QString &verdict, const QString &transcript,
                                  bool loggedByOffload)
{
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return;
    found->verdict = verdict;
    found->transcript = transcript;
    found->finishedAt = Clock::now();
    const Job done = *found;
    Q_EMIT changed();
    const bool erased = verdict.startsWith(u"done");
    if (!loggedByOffload)
        note(erased ? ActivityLogEntry::Kind::erase : ActivityLogEntry::Kind::eraseFailed, done.name,
             done.host, verdict, transcript);
    const Completion completion = completions_.take(id);
    progressions_.remove(id);
    if (completion && erased)
        followUps_[id] = completion;
    if (erased)
        rereadTimeline(id, verdict, !loggedByOffload);
    if (completion)
        completion(Outcome::of(verdict));
}

void HyperDeckEraseRunner::revise(const QUuid &id, const QString &verdict, const QString &transcript,
                                  const std::optional<QString> &reread)
{
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return;
    found->verdict = verdict;
    if (!transcript.isEmpty())
        found->transcript = transcript;
    if (reread)
        found->reread = reread;
    Q_EMIT changed();
    if (const Completion followUp = followUps_.take(id))
        followUp(Outcome::of(verdict));
}

void HyperDeckEraseRunner::settle(const QUuid &id, const Outcome &outcome)
{
    const std::optional<Job> found = job(id);
    const QString &text = outcome.text;
    const QDateTime now = Clock::now();
    update(id, [&](EraseEntry &entry) {
        const EraseState before = entry.state;
        if (outcome.kind == Outcome::Kind::failed) {
            entry.state = {text.contains(u"did not report an outcome") ? EraseState::Kind::noAnswer
                                                                       : EraseState::Kind::refused,
                           text};
            entry.reread = found ? found->reread : std::nullopt;
        } else {
            const bool confirmed = (found && found->reread && found->reread->contains(rereadEmpty)) ||
                text.contains(rereadEmpty);
            entry.state = {confirmed ? EraseState::Kind::erasedConfirmed : EraseState::Kind::erasedUnchecked,
                           text};
            if (found && found->reread)
                entry.reread = found->reread;
            else if (text.contains(rereadEmpty))
                entry.reread = rereadEmpty;
            else
                entry.reread = std::nullopt;
        }
        if (before.isErased() && !entry.state.isErased())
            entry.retracted = EraseRetraction{before.text, now};
        entry.phase = text;
        entry.phaseSince = now;
        entry.finishedAt = now;
        if (found)
            entry.transcript = found->transcript;
    });
}

#include "moc_HyperDeckEraseRunner.cpp"
