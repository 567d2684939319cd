#include "offload/TransferEngine.h"

#include "core/BackgroundWork.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/TransferTarget.h"
#include "routelog/ActivityLog.h"

namespace {

constexpr double surroundingsAge = 2;

// A destination with no address reads as a share with no server, which cannot resolve.
TransferTarget::Address addressOf(const TransferEngine::Destination &destination)
{
    if (destination.address)
        return *destination.address;
    return TransferTarget::Address{QStringLiteral("smb"), {}, std::nullopt, {}, {}};
}

std::optional<NetworkLink::Link> linkTowards(const QString &host)
{
    const std::optional<QHostAddress> local = NetworkLink::localAddress(host);
    return local ? NetworkLink::describe(*local) : std::nullopt;
}

bool isShareScheme(const QString &scheme)
{
    static const QStringList schemes{QStringLiteral("smb"), QStringLiteral("afp"), QStringLiteral("nfs"),
                                     QStringLiteral("http"), QStringLiteral("https")};
    return schemes.contains(scheme);
}

bool isSilentShare(const QString &status)
{
    return status.startsWith(QStringLiteral("The share does not answer — "));
}

} // namespace

struct TransferEngine::Checked {
    TransferTarget::Resolution resolution;
    std::optional<TransferResult<DeckFolders::Memory>> memory;
};

void TransferEngine::refreshEverything()
{
    checkDestination([this] {
        for (const DeckPtr &deck : QList(decks_))
            listDeck(deck);
    });
}

void TransferEngine::checkDestination(std::function<void()> then)
{
    // Before the operator names a destination there is nothing to check and nothing has failed:
    // the page asks for one rather than reporting a server that was never given.
    if (!destination_.given) {
        destinationStatus_ = QStringLiteral("unchecked");
        report(true);
        if (then)
            then();
        return;
    }
    if (destination_.unreadable) {
        applyCheck(Checked{{nullptr, *destination_.unreadable}, {}});
        report(true);
        if (then)
            then();
        return;
    }
    destinationStatus_ = QStringLiteral("checking…");
    report(true);
    const Destination snapshot = destination_;
    const QString before = landingPath_;
    // A server slower than the engine's limit is still heard out, to the end of the talk a check
    // may have with it.
    const auto resolve = resolver_ ? resolver_ : [](const Destination &destination) {
        return TransferTarget::resolve(addressOf(destination), destination.user, destination.password,
                                       {Clock::monotonicMs() + TransferTarget::serverTalkMs, nullptr});
    };
    const int seq = ++checkSeq_;
    ClockTimer *limit = limitCall([this, seq, then](ClockTimer *limit) { checkSilent(limit, seq, then); });
    const auto work = [snapshot, resolve, hop = hop_, limit] {
        beginLimit(*hop, limit);
        const qint64 deadline = Clock::monotonicMs() + TransferTarget::serverTalkMs;
        Checked checked{resolve(snapshot), {}};
        if (checked.resolution.ready()) {
            const TransferDestination &resolved = *checked.resolution.destination;
            const auto bounded = resolved.within({deadline, nullptr});
            checked.memory = DeckFolders::readMarkers(bounded ? *bounded : resolved);
        }
        return checked;
    };
    runThenApply(utilityPool(), this, work, [this, before, then, limit](const Checked &checked) {
        // A check that outlived its limit has already lost its destination and listed the decks.
        const bool late = settleCall(limit);
        applyCheck(checked);
        report(true);
        if (then && !late) {
            then();
        } else if (landing_ && landingPath_ != (late ? QString() : before)) {
            for (const DeckPtr &deck : QList(decks_))
                listDeck(deck);
        }
    });
}

// Only the latest check speaks for the share: an earlier one still hanging says nothing once a
// later one has been started.
void TransferEngine::checkSilent(ClockTimer *limit, int seq, const std::function<void()> &then)
{
    if (seq != checkSeq_)
        return;
    landing_.reset();
    landingPath_.clear();
    memory_.reset();
    shareSilent(limit, silentShareSentence(QStringLiteral("it could not be checked")));
    if (then)
        then();
}

void TransferEngine::applyCheck(const Checked &checked)
{
    const TransferTarget::Resolution &resolution = checked.resolution;
    if (!resolution.ready()) {
        landing_.reset();
        landingPath_.clear();
        memory_.reset();
        destinationStatus_ = resolution.unavailable;
        activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"),
                           addressOf(destination_).url(), QString(), std::nullopt, resolution.unavailable,
                           QString());
        return;
    }
    landing_ = resolution.destination;
    landingPath_ = landing_->displayPath();
    if (checked.memory && *checked.memory) {
        const DeckFolders::Memory &read = **checked.memory;
        memory_ = ServerMemory{read.folders, read.index};
        destinationStatus_ = QStringLiteral("reachable");
        return;
    }
    QString error = checked.memory ? checked.memory->error().text() : QString();
    // The sentence ends with its own full stop.
    if (error.endsWith(u'.'))
        error.chop(1);
    memory_.reset();
    destinationStatus_ = QStringLiteral("The server answered but its folders could not be read — ") + error +
        QStringLiteral(". Press Refresh.");
    activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"), landingPath_,
                       QString(), std::nullopt, QStringLiteral("Its folders could not be read — ") + error,
                       QString());
}

void TransferEngine::refreshSurroundings()
{
    if (surroundingsInFlight_)
        return;
    if (surroundings_.everTaken && now() - surroundings_.takenAt <= surroundingsAge)
        return;
    surroundingsInFlight_ = true;
    const std::shared_ptr<TransferDestination> landing = landing_;
    const QString path = landingPath_;
    const TransferTarget::Address address = addressOf(destination_);
    const std::optional<QString> deckHost =
        decks_.isEmpty() ? std::nullopt : std::optional(decks_.front()->source.host);
    ClockTimer *limit = limitCall([this](ClockTimer *limit) { surroundingsSilent(limit); });
    surroundingsLimit_ = limit;
    const auto work = [landing, path, address, deckHost, hop = hop_, limit] {
        beginLimit(*hop, limit);
        Surroundings taken;
        if (landing) {
            taken.free = landing->freeBytes();
            taken.total = landing->totalBytes();
        }
        if (auto facts = TransferTarget::volumeFacts(path))
            taken.facts = std::make_shared<const TransferTarget::VolumeFacts>(*facts);
        if (isShareScheme(address.scheme) && !taken.facts)
            taken.mount = TransferTarget::mountPoint(address.share, address.host).value_or(QString());
        if (address.scheme != u"file")
            taken.serverLink = linkTowards(address.host);
        if (deckHost)
            taken.deckLink = linkTowards(*deckHost);
        return taken;
    };
    runThenApply(surroundingsPool(), this, work,
                 [this](Surroundings taken) { takeSurroundings(std::move(taken)); });
}

QString TransferEngine::silentShareSentence(const QString &what)
{
    return QStringLiteral("The share does not answer — %1 within %2 seconds. Press Refresh.")
        .arg(what)
        .arg(fileSystemLimitMs / 1000);
}

ClockTimer *TransferEngine::limitCall(std::function<void(ClockTimer *)> silent)
{
    auto *limit = new ClockTimer(fileSystemLimitMs, ClockTimer::Kind::singleShot, this);
    connect(limit, &ClockTimer::timeout, this, [limit, silent = std::move(silent)] { silent(limit); });
    return limit;
}

// A call that waits in its pool behind calls that hang has not met the share yet: its limit runs
// from when it starts. The start reaches the engine before the call's result does.
void TransferEngine::beginLimit(EngineHop &hop, ClockTimer *limit)
{
    hop.post([limit] { limit->start(); });
}

void TransferEngine::shareSilent(const void *call, const QString &sentence)
{
    silentCalls_.insert(call);
    if (!isSilentShare(destinationStatus_))
        statusBeforeSilence_ = destinationStatus_;
    if (destinationStatus_ != sentence) {
        destinationStatus_ = sentence;
        const QString host = landingPath_.isEmpty() ? addressOf(destination_).url() : landingPath_;
        activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"), host, QString(),
                           std::nullopt, sentence, QString());
    }
    report(true);
}

bool TransferEngine::settleCall(ClockTimer *limit)
{
    const bool late = shareAnswered(limit);
    delete limit;
    return late;
}

bool TransferEngine::shareAnswered(const void *call)
{
    const bool late = silentCalls_.remove(call);
    if (!late || !silentCalls_.isEmpty())
        return late;
    if (statusBeforeSilence_ && isSilentShare(destinationStatus_)) {
        destinationStatus_ = *statusBeforeSilence_;
        report(true);
    }
    statusBeforeSilence_.reset();
    return late;
}

// The gathering stays out, so this engine starts no other while the share hangs; what it last
// read is no longer shown as if it were current.
void TransferEngine::surroundingsSilent(ClockTimer *limit)
{
    if (!landing_)
        return;
    surroundings_.free.reset();
    surroundings_.total.reset();
    surroundings_.facts.reset();
    shareSilent(limit, silentShareSentence(QStringLiteral("its free space could not be read")));
}

void TransferEngine::takeSurroundings(Surroundings taken)
{
    settleCall(std::exchange(surroundingsLimit_, nullptr));
    // Stamped here, on the engine's thread, where the clock is read for every other age.
    taken.takenAt = now();
    taken.everTaken = true;
    // The report that sent for these went out before they came back: what they change is reported
    // now, not when something else next makes the engine report (an idle engine may not for long).
    const bool changed = !sameReadings(surroundings_, taken);
    surroundings_ = std::move(taken);
    surroundingsInFlight_ = false;
    if (changed)
        report(true);
}

bool TransferEngine::sameReadings(const Surroundings &a, const Surroundings &b)
{
    const bool sameFacts = a.facts && b.facts ? *a.facts == *b.facts : a.facts == b.facts;
    return a.free == b.free && a.total == b.total && sameFacts && a.mount == b.mount &&
        a.serverLink == b.serverLink && a.deckLink == b.deckLink;
}

void TransferEngine::watchCalls()
{
    const std::optional<qint64> quiet = calls_->quietSinceMs();
    const bool silent = quiet && Clock::monotonicMs() - *quiet >= fileSystemLimitMs;
    if (silent == callsSilent_)
        return;
    callsSilent_ = silent;
    if (silent)
        shareSilent(calls_.get(), silentShareSentence(QStringLiteral("a clip could not be written or read")));
    else
        shareAnswered(calls_.get());
}
