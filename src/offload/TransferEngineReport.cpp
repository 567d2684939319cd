/*
 * Turns the engine's whole state into one map of text keys and hands it to the onReport callback.
 * report() refreshes the surroundings, takes the time once, then fills in the deck, run and server
 * keys in turn. Each report is built afresh, and an empty text stands for a value that is absent
 * or unknown. Publishing also changes state: it prunes the sample lists and keeps each deck's
 * encoded clip rows for reuse.
 */
#include "offload/TransferEngine.h"

#include "offload/HyperDeckTransferConfig.h"
#include "offload/transfer/TransferTarget.h"

#include <QTimeZone>

namespace {

using Kind = TransferEngine::ClipFile::Kind;
using Sample = TransferEngine::Sample;

// The same minute that appendSample() keeps, so the long speed covers at most 60 seconds.
constexpr double keptSeconds = 60;
constexpr double shortSeconds = 4;
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double referenceSince1970 = 978307200;

// Looks at every sample, where appendSample() stops at the first recent one. With samples at 1000
// and then 900 after a clock set back, at time 961 the first is kept there and shields the second;
// here the second, 61 seconds old, is removed.
void prune(QList<Sample> &samples, double now)
{
    samples.removeIf([now](const Sample &sample) { return now - sample.at > keptSeconds; });
}

// Cuts the fraction off rather than rounding: 3.9 becomes 3.
qint64 whole(double value)
{
    return static_cast<qint64>(value);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// Speed over the last 4 seconds and over all kept samples.
std::pair<qint64, qint64> speeds(const QList<Sample> &samples, double now)
{
    QList<Sample> recent;
    for (const Sample &sample : samples) {
        if (now - sample.at <= shortSeconds)
            recent << sample;
    }
    return {whole(TransferEngine::rate(recent, now)), whole(TransferEngine::rate(samples, now))};
}

// The shortest text that reads back as the same double, always with a fractional digit.
QString fractional(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Large and tiny values can come out with an exponent; they are written again in plain digits.
    if (text.contains(u'e')) {
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    // A whole number gets its fractional digit here, so 0 reads "0.0".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// Sums over all decks. filesDone and filesFailed also take in clips outside the current run; the
// other fields cover the current run only.
struct Totals {
    qint64 bytesTotal = 0;
    qint64 bytesDone = 0;
    qint64 filesTotal = 0;
    // The check fields measure the work of reading files back, in bytes, apart from the bytes
    // copied.
    qint64 checkTotal = 0;
    qint64 checkDone = 0;
    // Counts clips that have ended in any way, failed and already there included, so it can reach
    // filesTotal.
    qint64 runFilesDone = 0;
    qint64 filesDone = 0;
    qint64 filesFailed = 0;
};

void count(Totals &totals, const TransferEngine::Deck &deck, int runSeq)
{
    // A deck has one check progress, so only its first verifying clip is credited with it;
    // otherwise the same bytes would be counted for several clips.
    bool progressTaken = false;
    for (const TransferEngine::ClipFile &clip : deck.files) {
        // Before the first run the number is 0, and clips that also carry 0 must not pass for
        // members of a run.
        const bool inRun = runSeq > 0 && clip.run == runSeq;
        if (!inRun) {
            totals.filesDone += (clip.state == Kind::done || clip.state == Kind::verified) ? 1 : 0;
            totals.filesFailed += clip.state == Kind::failed ? 1 : 0;
            continue;
        }
        if (clip.state == Kind::listed)
            continue;
        const qint64 share = ReadBack::checkShare(clip.size);
        totals.bytesTotal += clip.size;
        totals.filesTotal += 1;
        switch (clip.state) {
        case Kind::queued:
            totals.bytesDone += clip.done;
            // A queued clip that carries on from bytes already copied adds no check share; one
            // that starts from 0 adds its full share.
            totals.checkTotal += clip.done == 0 ? share : 0;
            break;
        case Kind::active:
            totals.bytesDone += clip.done;
            totals.checkTotal += share;
            break;
        case Kind::verifying: {
            totals.bytesDone += clip.done;
            // A check in full reads the whole clip, so its weight grows from the share to the
            // clip's size.
            const qint64 contribution = deck.checkingInFull ? clip.size : share;
            totals.checkTotal += contribution;
            if (!progressTaken && deck.checking && deck.checking->total > 0) {
                progressTaken = true;
                // With a contribution of 1000 and 30 of 120 bytes read, 250 is added. The cap
                // keeps a reading past the total from counting more than the contribution.
                const double part = std::min(double(deck.checking->read) / double(deck.checking->total), 1.0);
                totals.checkDone += whole(double(contribution) * part);
            }
            break;
        }
        // No check share is added for a clip that ended unproved, so the share it had while active
        // leaves the total and the check can still reach its end.
        case Kind::done:
            totals.bytesDone += clip.size;
            totals.runFilesDone += 1;
            totals.filesDone += 1;
            break;
        case Kind::verified:
            totals.bytesDone += clip.size;
            totals.checkTotal += share;
            totals.checkDone += share;
            totals.runFilesDone += 1;
            totals.filesDone += 1;
            break;
        // Ends the clip for this run but leaves filesDone alone, as this run did not copy it.
        case Kind::already:
            totals.bytesDone += clip.size;
            totals.runFilesDone += 1;
            break;
        case Kind::partial:
            totals.bytesDone += clip.done;
            break;
        case Kind::failed:
            totals.bytesDone += clip.done;
            // A mismatched clip counts as fully checked, so its share does not stay open after the
            // failure.
            if (clip.contentMismatched) {
                totals.checkTotal += share;
                totals.checkDone += share;
            }
            totals.runFilesDone += 1;
            totals.filesFailed += 1;
            break;
        case Kind::listed:
            break;
        }
    }
}

// The values are matched to the row's fields by position, so their order must follow the
// declaration of ClipRow.
HyperDeckTransferConfig::ClipRow rowOf(const TransferEngine::ClipFile &clip)
{
    return {clip.name,     clip.size,     clip.stateText(), clip.done,
            clip.modified, clip.landedAs, clip.path,        ClipProofText::text(clip.proof)};
}

} // namespace

void TransferEngine::report(bool)
{
    // Comes first because the run and server keys below read what it refreshes.
    refreshSurroundings();
    // One time serves the whole report, so speeds and idle times on all decks are measured to the
    // same moment.
    const double at = now();
    prune(samples_, at);
    Report map;
    QList<HyperDeckTransferConfig::DeckRow> rows;
    rows.reserve(decks_.size());
    for (const DeckPtr &deck : decks_)
        rows << HyperDeckTransferConfig::DeckRow{deck->idText(), deck->source.name, deck->source.host};
    map.insert(QStringLiteral("xfer.decks"), HyperDeckTransferConfig::encodeDecks(rows));

    // Found in a pass of its own before any deck is published, since a deck early in the list may
    // be waiting for one further down. The first deck with an active clip gives the name.
    std::optional<QString> activeName;
    for (const DeckPtr &deck : decks_) {
        const bool active = std::any_of(deck->files.begin(), deck->files.end(),
                                        [](const ClipFile &clip) { return clip.state == Kind::active; });
        if (active && !activeName)
            activeName = deck->source.name;
    }
    for (const DeckPtr &deck : decks_)
        publishDeckKeys(map, *deck, activeName, at);
    publishRunKeys(map, at);
    publishServerKeys(map);
    if (onReport)
        onReport(map);
}

// Adds up the clips of all decks against the current run number; the speeds come from the engine's
// own samples, not from the sum of the decks' speeds.
void TransferEngine::publishRunKeys(Report &map, double at)
{
    Totals totals;
    for (const DeckPtr &deck : decks_)
        count(totals, *deck, runSeq_);
    const auto [speed, speedLong] = speeds(samples_, at);
    map.insert(QStringLiteral("xfer.state"), runState_);
    map.insert(QStringLiteral("xfer.bytes total"), number(totals.bytesTotal));
    map.insert(QStringLiteral("xfer.bytes done"), number(totals.bytesDone));
    map.insert(QStringLiteral("xfer.files total"), number(totals.filesTotal));
    map.insert(QStringLiteral("xfer.check total"), number(totals.checkTotal));
    map.insert(QStringLiteral("xfer.check done"), number(totals.checkDone));
    map.insert(QStringLiteral("xfer.run files done"), number(totals.runFilesDone));
    map.insert(QStringLiteral("xfer.files done"), number(totals.filesDone));
    map.insert(QStringLiteral("xfer.files failed"), number(totals.filesFailed));
    map.insert(QStringLiteral("xfer.speed"), number(speed));
    map.insert(QStringLiteral("xfer.speed.long"), number(speedLong));
    map.insert(QStringLiteral("xfer.destination status"), destinationStatus_);
    map.insert(QStringLiteral("xfer.destination path"), landingPath_);
    // An unknown amount is published as empty text, which keeps it apart from a full disk's 0.
    map.insert(QStringLiteral("xfer.destination free"),
               surroundings_.free ? number(*surroundings_.free) : QString());
    map.insert(QStringLiteral("xfer.destination total"),
               surroundings_.total ? number(*surroundings_.total) : QString());
}

// Publishing prunes the deck's sample lists, as it does the engine's.
void TransferEngine::publishDeckKeys(Report &map, Deck &deck, const std::optional<QString> &activeName,
                                     double at)
{
    const QString id = deck.idText();
    const auto key = [&](QStringView suffix) { return HyperDeckTransferConfig::deckKey(id, suffix); };

    // Shown only while the status is still the listing's summary, so a hold or an error is not
    // hidden behind the waiting text. A deck is not said to wait for one with its own name.
    const bool waiting = runState_ == u"running" && !deck.working &&
        std::any_of(deck.files.begin(), deck.files.end(),
                    [](const ClipFile &clip) { return clip.state == Kind::queued; }) &&
        deck.status == deck.summary && activeName && *activeName != deck.source.name;
    map.insert(key(u".status"),
               waiting ? QStringLiteral("waiting — ") + activeName.value_or(QString()) +
                       QStringLiteral(" is copying")
                       : deck.status);
    if (landing_)
        map.insert(key(u".folder"), folderPath(deck.folder));
    map.insert(key(u".format"), deck.formatState);
    // Empty text means no format is under way; "0.0" means one is, but its start time is not
    // known. A start at 100 is published as 978307300.0, in seconds since 1970.
    map.insert(HyperDeckTransferConfig::deckFormatStarted(id),
               deck.formatting
                   ? fractional(deck.formatStartedAt ? *deck.formatStartedAt + referenceSince1970 : 0.0)
                   : QString());
    map.insert(HyperDeckTransferConfig::deckFormatLog(id), deck.formatLog);
    map.insert(key(u".held"), deck.held ? holdKindText(deck.holdKind) : QString());
    QString idle;
    if (deck.activeSince) {
        // Idle time runs from the later of the start and the last movement. Active since 100,
        // moved at 130 and published at 142.7 gives 12.
        const double since = deck.movedAt ? std::max(*deck.activeSince, *deck.movedAt) : *deck.activeSince;
        idle = number(whole(at - since));
    }
    map.insert(key(u".idle"), idle);
    prune(deck.samples, at);
    const auto [speed, speedLong] = speeds(deck.samples, at);
    map.insert(key(u".speed"), number(speed));
    map.insert(HyperDeckTransferConfig::deckSpeedLong(id), number(speedLong));
    QString checking;
    if (deck.checking) {
        prune(deck.checkSamples, at);
        // Three fields split by tabs: bytes read, bytes in all, and the speed of the check over
        // its kept samples.
        checking = number(deck.checking->read) + u'\t' + number(deck.checking->total) + u'\t' +
            number(whole(rate(deck.checkSamples, at)));
    }
    map.insert(HyperDeckTransferConfig::deckChecking(id), checking);
    map.insert(HyperDeckTransferConfig::deckLandingSkip(id), deck.landingSkip.value_or(QString()));
    QString landing;
    QString detail;
    if (deck.landingCheck) {
        // The four counts and the time of the check, in whole seconds since 1970, go into one text
        // split by tabs; the exceptions go under a key of their own, one to a line.
        const LandingCheck &check = *deck.landingCheck;
        landing = QStringLiteral("%1\t%2\t%3\t%4\t%5")
                      .arg(check.here)
                      .arg(check.missing)
                      .arg(check.shortCount)
                      .arg(check.knownWrong)
                      .arg(whole(check.at + referenceSince1970));
        detail = check.exceptions.join(u'\n');
    }
    map.insert(key(u".landing"), landing);
    map.insert(HyperDeckTransferConfig::deckLandingDetail(id), detail);
    QList<HyperDeckTransferConfig::ClipRow> rows;
    rows.reserve(deck.files.size());
    for (const ClipFile &clip : deck.files)
        rows << rowOf(clip);
    // Encoding is repeated only when a row has changed, so frequent reports on a deck with many
    // clips reuse the last text. The rows are moved only after they have been encoded.
    if (rows != deck.publishedRows) {
        deck.publishedClips = HyperDeckTransferConfig::encodeRows(rows);
        deck.publishedRows = std::move(rows);
    }
    // Added even when unchanged, so each map carries the clips of every deck.
    map.insert(key(u".clips"), deck.publishedClips);
}

void TransferEngine::publishServerKeys(Report &map) const
{
    // Static, so the reference below stays valid when no address is set, and each field then reads
    // as an empty address.
    static const TransferTarget::Address none;
    const TransferTarget::Address &address = destination_.address ? *destination_.address : none;
    // A local folder names no server; its address keeps the folder's path in `share`.
    const bool server = address.scheme != u"file" && (!address.host.isEmpty() || !address.share.isEmpty());
    const auto *facts = surroundings_.facts.get();
    // Either the address itself calls for a mount, or the facts say the folder is not on a local
    // disk.
    const bool mountable = address.needsMount() || (facts && !facts->isLocal);
    QString mount;
    // The mount point in the facts wins; the one kept in the surroundings is used only when that
    // is not available and the address needs a mount.
    if (facts && mountable)
        mount = facts->mountPoint;
    else if (address.needsMount())
        mount = surroundings_.mount;
    const auto summary = [](const std::optional<NetworkLink::Link> &link) {
        return link ? link->summary() : QString();
    };
    const auto bits = [](const std::optional<NetworkLink::Link> &link) {
        // A link that is missing or has no known speed gives empty text, not 0.
        return link && link->bitsPerSecond ? QString::number(*link->bitsPerSecond) : QString();
    };
    const auto wireless = [](const std::optional<NetworkLink::Link> &link) {
        return link && link->kind == u"Wi-Fi";
    };
    map.insert(QStringLiteral("xfer.server url"), server ? address.url() : QString());
    // Does not depend on the server flag: the host is published for every scheme but a local
    // folder.
    map.insert(QStringLiteral("xfer.server host"), address.scheme == u"file" ? QString() : address.host);
    map.insert(QStringLiteral("xfer.server kind"), server ? address.kindName() : QString());
    map.insert(QStringLiteral("xfer.server kind badge"), server ? address.kindBadge() : QString());
    map.insert(QStringLiteral("xfer.server mountable"),
               mountable ? QStringLiteral("true") : QStringLiteral("false"));
    map.insert(QStringLiteral("xfer.server mount"), mount);
    map.insert(QStringLiteral("xfer.server link"), summary(surroundings_.serverLink));
    map.insert(QStringLiteral("xfer.server link bits"), bits(surroundings_.serverLink));
    map.insert(QStringLiteral("xfer.deck link"), summary(surroundings_.deckLink));
    map.insert(QStringLiteral("xfer.deck link bits"), bits(surroundings_.deckLink));
    // One wireless link on either side is enough, since each copy crosses both the deck's and the
    // server's link.
    map.insert(QStringLiteral("xfer.link warning"),
               wireless(surroundings_.serverLink) || wireless(surroundings_.deckLink)
                   ? QStringLiteral("wireless")
                   : QString());
}
