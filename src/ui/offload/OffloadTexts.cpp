#include "ui/offload/OffloadTexts.h"

#include "offload/HyperDeckTransferConfig.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace OffloadTexts {

QString bytes(qint64 count)
{
    return HyperDeckTransferConfig::formatBytes(count);
}

QString plural(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + (count == 1 ? one : many);
}

namespace {

const QString dot = QStringLiteral(" · ");

int outstandingRows(const OffloadSnapshot &s)
{
    return s.outstandingCount();
}

QString headlineWhileRunning(const OffloadSnapshot &s)
{
    if (s.checkingOnly())
        return QStringLiteral("Checking copies on ") + s.destinationName();
    if (const auto t = s.stalledSeconds()) {
        if (*t < 120)
            return QStringLiteral("Nothing has moved for %1 seconds").arg(*t);
        return QStringLiteral("Nothing has moved for %1 minutes").arg(*t / 60);
    }
    if (s.anyClipMoving()) {
        const qint64 n = s.filesTotal > 0 ? s.filesTotal : outstandingRows(s);
        return QStringLiteral("Copying ") + plural(n, QStringLiteral(" clip"), QStringLiteral(" clips")) +
            QStringLiteral(" to ") + s.destinationName();
    }
    const QList<int> held = s.heldDecks();
    if (held.isEmpty())
        return QStringLiteral("Starting…");
    const auto reason = [&s](int i) { return s.decks.at(i).held; };
    if (std::all_of(held.cbegin(), held.cend(), [&](int i) { return reason(i) == u"recording"; })) {
        if (held.size() == 1)
            return QStringLiteral("Waiting for %1 to stop recording").arg(s.decks.at(held.first()).row.name);
        return QStringLiteral("Waiting for %1 decks to stop recording").arg(held.size());
    }
    QList<int> mismatched;
    for (const int i : held) {
        if (reason(i) == u"mismatch")
            mismatched.append(i);
    }
    if (mismatched.isEmpty()) {
        if (held.size() == 1)
            return QStringLiteral("Waiting on ") + s.decks.at(held.first()).row.name;
        return QStringLiteral("Waiting on %1 decks").arg(held.size());
    }
    if (mismatched.size() == 1)
        return QStringLiteral("Another unit is answering for %1 — fix its entry")
            .arg(s.decks.at(mismatched.first()).row.name);
    return QStringLiteral("Another unit is answering for %1 decks — fix their entries")
        .arg(mismatched.size());
}

QString headlineWhenEmpty(const OffloadSnapshot &s)
{
    const int n = int(s.decks.size());
    const int z = int(std::count_if(s.decks.cbegin(), s.decks.cend(),
                                    [](const OffloadDeck &d) { return d.registry.noMedia.value_or(false); }));
    if (z == n)
        return n == 1 ? QStringLiteral("No drive in the deck")
                      : QStringLiteral("No drives in any of the %1 decks").arg(n);
    if (z == 0)
        return n == 1 ? QStringLiteral("Nothing recorded on the deck")
                      : QStringLiteral("Nothing recorded on the decks");
    if (z == 1)
        return QStringLiteral("Nothing to move — 1 deck has no drive");
    return QStringLiteral("Nothing to move — %1 decks have no drive").arg(z);
}

// Nothing is left to move of what was read, and some deck was not read (its listing failed, or it
// is held, or it has not answered yet).
QString headlineWhenUnlisted(const OffloadSnapshot &s)
{
    const QList<int> unlisted = s.unlistedDecks();
    if (unlisted.size() == 1)
        return QStringLiteral("Nothing to move — %1 was not read").arg(s.decks.at(unlisted.first()).row.name);
    return QStringLiteral("Nothing to move — %1 decks were not read").arg(unlisted.size());
}

} // namespace

QString headline(const OffloadSnapshot &s, bool stopping)
{
    if (s.decks.isEmpty())
        return QStringLiteral("No decks chosen");
    if (stopping)
        return QStringLiteral("Stopping…");
    if (s.paused()) {
        const qint64 r =
            s.filesTotal > 0 ? std::max<qint64>(0, s.filesTotal - s.runFilesDone) : outstandingRows(s);
        return r == 1 ? QStringLiteral("Paused — 1 clip left")
                      : QStringLiteral("Paused — %1 clips left").arg(r);
    }
    if (s.running())
        return headlineWhileRunning(s);
    if (const QList<int> listing = s.listingDecks(); !listing.isEmpty()) {
        if (listing.size() == 1)
            return QStringLiteral("Listing clips on %1…").arg(s.decks.at(listing.first()).row.name);
        return QStringLiteral("Listing clips on %1 decks…").arg(listing.size());
    }
    if (s.destinationStatus != u"reachable" && s.destinationStatus != u"unchecked")
        return QStringLiteral("Not connected to the server");
    if (s.filesFailed > 0)
        return QStringLiteral("Finished — %1 failed").arg(s.filesFailed);
    const int left = outstandingRows(s);
    const bool listed = s.allDecksListed();
    if (left == 0 && listed && s.clipCount() > 0) {
        if (s.unreadDecks.isEmpty())
            return QStringLiteral("All clips are on the server");
        if (s.decks.size() == 1)
            return QStringLiteral("All clips from this deck are on the server");
        return QStringLiteral("All clips from these %1 decks are on the server").arg(s.decks.size());
    }
    if (left == 0 && listed)
        return headlineWhenEmpty(s);
    if (left > 0 && s.filesDone > 0)
        return QStringLiteral("Stopped — ") +
            plural(left, QStringLiteral(" clip"), QStringLiteral(" clips")) +
            QStringLiteral(" still to move");
    // What can happen now, in the words of the card and the rows that tell why nothing can.
    if (s.serverURL.isEmpty())
        return QStringLiteral("No destination set");
    if (left == 0)
        return headlineWhenUnlisted(s);
    return plural(left, QStringLiteral(" clip"), QStringLiteral(" clips")) + QStringLiteral(" ready to move");
}

std::optional<QString> supportLine(const OffloadSnapshot &s)
{
    if (s.running() || s.paused()) {
        QString line =
            bytes(s.bytesDone) + QStringLiteral(" of ") + bytes(s.bytesTotal) + QStringLiteral(" copied");
        if (s.checkTotal > 0)
            line += dot + bytes(s.checkDone) + QStringLiteral(" of ") + bytes(s.checkTotal) +
                QStringLiteral(" read back");
        if (s.paused())
            line += QStringLiteral(" · paused");
        else if (s.checkingOnly())
            line += QStringLiteral(" · checking what has landed");
        else if (s.speed > 0)
            line += dot + HyperDeckTransferConfig::formatSpeed(s.speed);
        return line;
    }
    if (!s.allDecksListed() || s.clipCount() == 0)
        return std::nullopt;
    QString line = bytes(s.clipBytes()) + QStringLiteral(" on ") +
        plural(s.decks.size(), QStringLiteral(" deck"), QStringLiteral(" decks"));
    if (const int already = s.alreadyCount(); already > 0)
        line += dot + QString::number(already) + QStringLiteral(" already on the server");
    return line;
}

namespace {

QString listSentences(const OffloadSnapshot &s)
{
    QStringList sentences;
    if (s.unreadDecks.size() == 1)
        sentences << s.unreadDecks.first() +
                QStringLiteral(
                         " is in this rack's group and not on this list, so nothing has been read from it.");
    else if (s.unreadDecks.size() > 1)
        sentences << QStringLiteral(
                         "%1 decks in this rack's group are not on this list, including %2. Nothing has "
                         "been read from them.")
                         .arg(s.unreadDecks.size())
                         .arg(s.unreadDecks.first());
    if (s.doubledHosts.size() == 1)
        sentences << QStringLiteral(
                         "Two entries in this list share %1, so it is read once and a deck may be missing. "
                         "Check whether one of them should be another deck's address.")
                         .arg(s.doubledHosts.first());
    else if (s.doubledHosts.size() > 1)
        sentences << QStringLiteral(
                         "%1 addresses are listed twice, including %2. Each is read once, so decks may be "
                         "missing. Check the list.")
                         .arg(s.doubledHosts.size())
                         .arg(s.doubledHosts.first());
    return sentences.join(u' ');
}

} // namespace

std::optional<Exception> exception(const OffloadSnapshot &s, bool dismissedFailure)
{
    using A = Exception::Action;
    const QString &status = s.destinationStatus;
    if (status != u"reachable" && status != u"unchecked" && status != u"checking…")
        return Exception{true, QStringLiteral("externaldrive.trianglebadge.exclamationmark"),
                         QStringLiteral("Nothing can be copied until the server answers."), status,
                         A::connect};
    if ((s.running() || s.paused()) && s.destinationFree) {
        qint64 need = 0;
        for (const OffloadDeck &deck : s.decks) {
            for (const auto &row : deck.rows) {
                if (row.state == u"queued" || row.state == u"active" || row.state == u"verifying")
                    need += std::max<qint64>(0, row.size - row.done);
            }
        }
        if (need > 0 && *s.destinationFree < need)
            return Exception{
                false, std::nullopt,
                QStringLiteral("The server has %1 free and this run still needs %2. Some clips will not fit.")
                    .arg(bytes(*s.destinationFree), bytes(need)),
                std::nullopt, A::none};
    }
    if (const QList<int> held = s.heldDecks(); !held.isEmpty()) {
        const OffloadDeck &first = s.decks.at(held.first());
        const QString named = first.row.name + QStringLiteral(": ") + first.status;
        const QString title =
            held.size() == 1 ? named : QStringLiteral("%1 decks are held. ").arg(held.size()) + named;
        return Exception{false, QStringLiteral("pause.circle"), title, std::nullopt,
                         first.held == u"recording" ? A::none : A::retry};
    }
    if (s.filesFailed >= 1 && !dismissedFailure)
        return Exception{true, QStringLiteral("xmark.octagon.fill"),
                         plural(s.filesFailed, QStringLiteral(" clip"), QStringLiteral(" clips")) +
                             QStringLiteral(" did not make it. Open the deck below to see which."),
                         std::nullopt, A::failed};
    if (const auto stalled = s.stalledSeconds())
        return Exception{false, QStringLiteral("pause.circle"),
                         QStringLiteral("No bytes have moved for %1 seconds.").arg(*stalled), std::nullopt,
                         A::none};
    if (!s.unreadDecks.isEmpty() || !s.doubledHosts.isEmpty()) {
        const bool unread = !s.unreadDecks.isEmpty();
        return Exception{
            false, unread ? QStringLiteral("externaldrive.badge.questionmark") : QStringLiteral("doc.on.doc"),
            listSentences(s), std::nullopt, unread ? A::addMissing : A::fixList};
    }
    return std::nullopt;
}

QString deckVerdict(const OffloadDeck &deck)
{
    const QString &held = deck.held;
    if (held == u"recording")
        return QStringLiteral("Recording — held");
    if (held == u"mismatch")
        return QStringLiteral("Answering as another deck — held");
    if (held == u"unidentified")
        return QStringLiteral("Did not say which unit it is — held");
    if (!held.isEmpty())
        return QStringLiteral("Cannot reach this deck — held");
    if (deck.status == u"listing…")
        return QStringLiteral("Listing clips…");
    // Why the last listing failed is stale once the deck's own session is gone.
    if (deck.registry.online == false && deck.notRead())
        return QStringLiteral("Offline — its clips are read again when it answers");
    if (deck.failed >= 1)
        return QStringLiteral("%1 failed").arg(deck.failed);
    if (deck.rows.isEmpty()) {
        if (!deck.status.isEmpty() && deck.status != u"no clips")
            return deck.status;
        return deck.registry.noMedia.value_or(false) ? QStringLiteral("No drive in this deck")
                                                     : QStringLiteral("No clips");
    }
    const qint64 count = deck.rows.size();
    if (deck.left > 0)
        return QStringLiteral("%1 of %2 done · %3 to move")
            .arg(count - deck.left)
            .arg(count)
            .arg(bytes(deck.leftBytes));
    if (deck.verified == count && deck.allWhole)
        return QStringLiteral("All %1 verified in full").arg(count);
    if (deck.verified == count)
        return QStringLiteral("All %1 verified by size and sample").arg(count);
    return QStringLiteral("All %1 on the server").arg(count);
}

namespace {

Tone atLeastWarning(Tone tone)
{
    return tone == Tone::quiet ? Tone::warning : tone;
}

void addActivity(const OffloadDeck &deck, QStringList &parts, Tone &tone)
{
    if (deck.active >= 0) {
        parts << QStringLiteral("copying ") + deck.rows.at(deck.active).name;
        if (deck.idleSeconds && *deck.idleSeconds >= 10) {
            parts << QStringLiteral("no bytes for %1 s").arg(*deck.idleSeconds);
            tone = atLeastWarning(tone);
        } else if (deck.rate > 1.0) {
            parts << HyperDeckTransferConfig::formatSpeed(deck.rate);
        }
        return;
    }
    if (deck.verifying >= 0) {
        QString part = QStringLiteral("reading back ") + deck.rows.at(deck.verifying).name;
        if (const auto checking = deckChecking(deck))
            part += dot + bytes(checking->read) + QStringLiteral(" of ") + bytes(checking->total);
        parts << part;
    } else if (deck.partial > 0) {
        parts << QStringLiteral("%1 stopped half-way").arg(deck.partial);
    }
}

// A listing that stopped at one of its bounds says why after its clip count; the row says it too,
// since the clips it shows are not all the deck holds.
void addCut(const OffloadDeck &deck, QStringList &parts, Tone &tone)
{
    const qsizetype count = deck.rows.size();
    const QString listed =
        QString::number(count) + (count == 1 ? QStringLiteral(" clip — ") : QStringLiteral(" clips — "));
    if (deck.isHeld() || !deck.status.startsWith(listed))
        return;
    parts << deck.status.sliced(listed.size());
    tone = atLeastWarning(tone);
}

void addErase(const OffloadDeck &deck, QStringList &parts, Tone &tone)
{
    QString text;
    Tone eraseTone = Tone::fault;
    if (!deck.format.isEmpty()) {
        text = deck.format;
    } else if (deck.registry.hasEraseJob) {
        text = deck.registry.eraseVerdict.value_or(QString());
        eraseTone = deck.registry.eraseSent ? Tone::fault : tone;
    }
    if (text.startsWith(u"done")) {
        parts << QStringLiteral("Erased") + text.mid(4);
    } else if (text.startsWith(u"Erased ")) {
        parts << text;
        tone = atLeastWarning(tone);
    } else if (!text.isEmpty() && !text.startsWith(u"working")) {
        parts << text;
        tone = eraseTone;
    }
}

} // namespace

Verdict verdictLine(const OffloadDeck &deck)
{
    const QString head = deckVerdict(deck);
    QStringList parts;
    Tone tone = Tone::quiet;
    const bool held = deck.isHeld();
    if (held) {
        parts << head;
        if (!deck.status.isEmpty() && deck.status != head)
            parts << deck.status;
        tone = Tone::warning;
    }
    if (!held)
        parts << head;
    // Unheld, the head already counts the failures; the first of them says what went wrong.
    if (deck.failed > 0 && deck.firstFailed >= 0) {
        const auto &clip = deck.rows.at(deck.firstFailed);
        const QString reason =
            clip.state.startsWith(u"failed ") ? clip.state.mid(7) : QStringLiteral("failed");
        parts << clip.name + QStringLiteral(" — ") + reason;
        if (held)
            parts << QStringLiteral("%1 failed").arg(deck.failed);
        tone = Tone::fault;
    }
    addActivity(deck, parts, tone);
    addCut(deck, parts, tone);
    if (const auto landing = landingCheck(deck.landing); landing && !deck.rows.isEmpty()) {
        if (const qint64 n = landing->missing + landing->shortCount + landing->wrong; n > 0) {
            parts << QStringLiteral("%1 not as expected on the server").arg(n);
            tone = Tone::fault;
        }
    }
    addErase(deck, parts, tone);
    return Verdict{parts.join(dot), tone};
}

Mark deckChip(const OffloadDeck &deck, Ink copyingInk)
{
    const QString &held = deck.held;
    if (held == u"recording")
        return {QStringLiteral("record.circle.fill"), Ink::warning, QStringLiteral("Recording")};
    if (held == u"mismatch")
        return {QStringLiteral("arrow.left.arrow.right.circle.fill"), Ink::warning,
                QStringLiteral("Wrong unit")};
    if (held == u"unidentified")
        return {QStringLiteral("questionmark.circle.fill"), Ink::warning, QStringLiteral("No unit id")};
    if (held == u"unreachable" || deck.registry.online == false)
        return {QStringLiteral("exclamationmark.triangle.fill"), Ink::fault, QStringLiteral("Offline")};
    if (deck.status == u"listing…")
        return {QStringLiteral("ellipsis.circle"), Ink::secondary, QStringLiteral("Listing")};
    if (deck.active >= 0)
        return {QStringLiteral("arrow.up.circle.fill"), copyingInk, QStringLiteral("Copying")};
    if (deck.verifying >= 0)
        return {QStringLiteral("checkmark.seal"), Ink::secondary, QStringLiteral("Checking")};
    if (deck.failed > 0)
        return {QStringLiteral("xmark.octagon.fill"), Ink::fault, QStringLiteral("Failed")};
    // A live session says nothing of the offload when the deck's clips could not be read.
    if (deck.registry.online == true && deck.notRead())
        return {QStringLiteral("exclamationmark.triangle.fill"), Ink::warning, QStringLiteral("Not read")};
    if (deck.registry.online == true)
        return {QStringLiteral("checkmark.circle.fill"), Ink::online, QStringLiteral("Online")};
    if (!deck.registry.online && deck.status.endsWith(u"clips"))
        return {QStringLiteral("checkmark.circle.fill"), Ink::online, QStringLiteral("Answered")};
    return {QStringLiteral("circle"), Ink::tertiary, QStringLiteral("Waiting")};
}

QString chipDetail(const QString &word)
{
    if (word == u"Online")
        return QStringLiteral("This deck has a live session, the same one its own panel holds.");
    if (word == u"Offline")
        return QStringLiteral(
            "There is no session to this deck. Its clips cannot be read until it comes back.");
    if (word == u"Not read")
        return QStringLiteral("This deck has a live session, but its clips could not be read, so nothing "
                              "of it can be copied until a listing works: the line beside this says why.");
    if (word == u"Answered")
        return QStringLiteral(
            "This deck replied and listed its clips, but it is not added as a device on its own, so "
            "there is no session to report.");
    if (word == u"Waiting")
        return QStringLiteral("This app has not heard a listing from this deck yet.");
    return word;
}

Mark deckMark(const OffloadDeck &deck)
{
    const QString &held = deck.held;
    if (held == u"recording")
        return {QStringLiteral("exclamationmark.triangle.fill"), Ink::warning,
                QStringLiteral("Recording, held")};
    if (held == u"mismatch")
        return {QStringLiteral("arrow.left.arrow.right.circle.fill"), Ink::warning,
                QStringLiteral("Answering as another deck, held")};
    if (held == u"unidentified")
        return {QStringLiteral("questionmark.circle.fill"), Ink::warning,
                QStringLiteral("Did not say which unit it is, held")};
    if (!held.isEmpty())
        return {QStringLiteral("questionmark.circle.fill"), Ink::warning,
                QStringLiteral("Cannot reach this deck, held")};
    if (deck.failed > 0)
        return {QStringLiteral("xmark.octagon.fill"), Ink::fault, QStringLiteral("Has failures")};
    if (deck.active >= 0)
        return {QStringLiteral("arrow.up.circle.fill"), Ink::accent, QStringLiteral("Copying")};
    if (deck.status == u"listing…")
        return {QStringLiteral("circle.dotted"), Ink::secondary, QStringLiteral("Listing")};
    if (deck.rows.isEmpty() || deck.left > 0)
        return {QStringLiteral("circle"), Ink::tertiary, QStringLiteral("Waiting")};
    if (deck.verified == deck.rows.size())
        return {QStringLiteral("checkmark.seal.fill"), Ink::online,
                QStringLiteral("All verified on the server, by size and sample or in full")};
    return {QStringLiteral("checkmark.circle.fill"), Ink::online, QStringLiteral("All on the server")};
}

Mark clipMark(const QString &state)
{
    if (state == u"verifying")
        return {QStringLiteral("checkmark.seal"), Ink::secondary, QStringLiteral("Checking the copy")};
    if (state == u"verified")
        return {QStringLiteral("checkmark.seal.fill"), Ink::online, QStringLiteral("Copied and verified")};
    if (state == u"done")
        return {QStringLiteral("checkmark.circle.fill"), Ink::online, QStringLiteral("Copied, not verified")};
    if (state == u"already")
        return {QStringLiteral("checkmark.circle"), Ink::secondary, QStringLiteral("Already on the server")};
    if (state == u"active")
        return {QStringLiteral("arrow.up.circle.fill"), Ink::accent, QStringLiteral("Copying")};
    if (state == u"queued")
        return {QStringLiteral("clock"), Ink::secondary, QStringLiteral("Queued")};
    if (state == u"partial")
        return {QStringLiteral("pause.circle.fill"), Ink::warning, QStringLiteral("Partly copied")};
    if (state.startsWith(u"failed"))
        return {QStringLiteral("xmark.octagon.fill"), Ink::fault, QStringLiteral("Failed")};
    return {QStringLiteral("circle"), Ink::tertiary, QStringLiteral("Not copied")};
}

QString foldedLabel(const QList<HyperDeckTransferConfig::ClipRow> &rows)
{
    qint64 size = 0;
    for (const auto &row : rows)
        size += row.size;
    return plural(rows.size(), QStringLiteral(" clip"), QStringLiteral(" clips")) + dot + bytes(size);
}

QString deckBarSpoken(const QString &name, qint64 safe, qint64 total)
{
    if (total < 1)
        return name + QStringLiteral(", nothing to copy");
    const double percent = std::round(double(safe) / double(total) * 100);
    const QString shown =
        std::abs(percent) < 1e15 ? QString::number(qint64(percent)) : QStringLiteral("more than 100");
    return name + QStringLiteral(", ") + shown + QStringLiteral(" percent of it is on the server");
}

QString progressText(const OffloadDeck &deck, double nowSeconds)
{
    if (!deck.erasing())
        return verdictLine(deck).text;
    QString text = deck.format.startsWith(u"working: ") ? deck.format.mid(9) : QStringLiteral("Erasing…");
    if (const auto seconds = erasingSeconds(deck, nowSeconds))
        text += QStringLiteral(" · %1 s").arg(*seconds);
    return text;
}

std::optional<Landing> landingCheck(const QString &raw)
{
    const QStringList fields = raw.split(u'\t');
    if (fields.size() < 5)
        return std::nullopt;
    Landing landing;
    qint64 *counts[] = {&landing.here, &landing.missing, &landing.shortCount, &landing.wrong};
    for (int i = 0; i < 4; ++i) {
        const auto n = OffloadReadings::integer(fields.at(i));
        if (!n)
            return std::nullopt;
        *counts[i] = *n;
    }
    const auto at = OffloadReadings::decimal(fields.at(4));
    if (!at)
        return std::nullopt;
    landing.at = *at;
    return landing;
}

QList<LandingException> landingExceptions(const QString &raw)
{
    QList<LandingException> found;
    for (const QString &line : raw.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() >= 4)
            found.append({f.at(0), f.at(1), f.at(2), f.at(3)});
    }
    return found;
}

} // namespace OffloadTexts
