#include "offload/TransferEngine.h"

#include "core/BackgroundWork.h"
#include "core/ClockTimer.h"
#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/TransferTarget.h"
#include "routelog/ActivityLog.h"

namespace {

constexpr double surroundingsAge = 2;

struct Checked {
    TransferTarget::Resolution resolution;
    std::optional<TransferResult<DeckFolders::Memory>> memory;
};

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

} // namespace

void TransferEngine::refreshEverything()
{
    checkDestination([this] {
        for (const DeckPtr &deck : QList(decks_))
            listDeck(deck);
    });
}

void TransferEngine::checkDestination(std::function<void()> then)
{
    destinationStatus_ = QStringLiteral("checking…");
    report(true);
    const Destination snapshot = destination_;
    const QString before = landingPath_;
    const auto work = [snapshot] {
        Checked checked{TransferTarget::resolve(addressOf(snapshot), snapshot.user, snapshot.password), {}};
        if (checked.resolution.ready())
            checked.memory = DeckFolders::readMarkers(*checked.resolution.destination);
        return checked;
    };
    runThenApply(utilityPool(), this, work, [this, before, then](const Checked &checked) {
        const TransferTarget::Resolution &resolution = checked.resolution;
        if (!resolution.ready()) {
            landing_.reset();
            landingPath_.clear();
            memory_.reset();
            destinationStatus_ = resolution.unavailable;
            activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"),
                               addressOf(destination_).url(), QString(), std::nullopt, resolution.unavailable,
                               QString());
        } else {
            landing_ = resolution.destination;
            landingPath_ = landing_->displayPath();
            if (checked.memory && *checked.memory) {
                const DeckFolders::Memory &read = **checked.memory;
                memory_ = ServerMemory{read.folders, read.index};
                destinationStatus_ = QStringLiteral("reachable");
            } else {
                QString error = checked.memory ? checked.memory->error().text() : QString();
                // The sentence ends with its own full stop.
                if (error.endsWith(u'.'))
                    error.chop(1);
                memory_.reset();
                destinationStatus_ =
                    QStringLiteral("The server answered but its folders could not be read — ") + error +
                    QStringLiteral(". Press Refresh.");
                activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"),
                                   landingPath_, QString(), std::nullopt,
                                   QStringLiteral("Its folders could not be read — ") + error, QString());
            }
        }
        report(true);
        if (then) {
            then();
        } else if (landing_ && landingPath_ != before) {
            for (const DeckPtr &deck : QList(decks_))
                listDeck(deck);
        }
    });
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
    const auto work = [landing, path, address, deckHost] {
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
    limitSurroundings();
}

QString TransferEngine::silentShareSentence()
{
    return QStringLiteral("The share does not answer — its free space could not be read within %1 seconds. "
                          "Press Refresh.")
        .arg(fileSystemLimitMs / 1000);
}

void TransferEngine::limitSurroundings()
{
    if (!surroundingsLimit_) {
        surroundingsLimit_ = new ClockTimer(fileSystemLimitMs, ClockTimer::Kind::singleShot, this);
        connect(surroundingsLimit_, &ClockTimer::timeout, this, &TransferEngine::surroundingsSilent);
    }
    surroundingsLimit_->start();
}

// The gathering stays out, so this engine starts no other while the share hangs; what it last
// read is no longer shown as if it were current.
void TransferEngine::surroundingsSilent()
{
    if (!surroundingsInFlight_ || !landing_)
        return;
    surroundings_.free.reset();
    surroundings_.total.reset();
    surroundings_.facts.reset();
    if (destinationStatus_ != silentShareSentence()) {
        statusBeforeSilence_ = destinationStatus_;
        destinationStatus_ = silentShareSentence();
        activityLog().note(ActivityLogEntry::Kind::serverProblem, QStringLiteral("Server"), landingPath_,
                           QString(), std::nullopt, silentShareSentence(), QString());
    }
    report(true);
}

void TransferEngine::takeSurroundings(Surroundings taken)
{
    if (surroundingsLimit_)
        surroundingsLimit_->stop();
    // Stamped here, on the engine's thread, where the clock is read for every other age.
    taken.takenAt = now();
    taken.everTaken = true;
    surroundings_ = std::move(taken);
    surroundingsInFlight_ = false;
    if (statusBeforeSilence_ && destinationStatus_ == silentShareSentence()) {
        destinationStatus_ = *statusBeforeSilence_;
        report(true);
    }
    statusBeforeSilence_.reset();
}
