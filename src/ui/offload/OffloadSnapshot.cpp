#include "ui/offload/OffloadSnapshot.h"

#include "core/TextRules.h"
#include "core/TransferSource.h"
#include "ui/offload/ClipCache.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

using HyperDeckTransferConfig::ClipRow;
using HyperDeckTransferConfig::DeckRow;

namespace OffloadReadings {

namespace {

// Digits only, as Latin-1 bytes; anything outside ASCII makes the text unreadable.
bool ascii(QStringView text, std::string &out)
{
    out.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return false;
        out[size_t(i)] = char(c);
    }
    return true;
}

template <typename T>
std::optional<T> whole(QStringView text)
{
    std::string bytes;
    if (text.isEmpty() || !ascii(text, bytes))
        return std::nullopt;
    const char *first = bytes.data();
    const char *last = first + bytes.size();
    if (*first == '+')
        ++first;
    if (first == last || *first == '+' || (first != bytes.data() && *first == '-'))
        return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

QString value(const Settings &settings, const QString &key)
{
    return settings.value(key);
}

qint64 count(const Settings &settings, const QString &key)
{
    return integer(settings.value(key)).value_or(0);
}

double rateOf(const Settings &settings, const QString &key)
{
    return decimal(settings.value(key)).value_or(0);
}

} // namespace

QString trimmedHost(const QString &host)
{
    return trimSpacesAndTabs(host);
}

namespace {

void readDeck(OffloadDeck &deck, const Settings &settings)
{
    using HyperDeckTransferConfig::deckKey;
    const QString &id = deck.row.id;
    deck.status = value(settings, deckKey(id, u".status"));
    deck.held = value(settings, deckKey(id, u".held"));
    deck.idleSeconds = integer(settings.value(deckKey(id, u".idle")));
    deck.format = value(settings, deckKey(id, u".format"));
    deck.formatStarted = decimal(settings.value(deckKey(id, u".formatStarted")));
    deck.folder = value(settings, deckKey(id, u".folder"));
    deck.checking = value(settings, deckKey(id, u".checking"));
    deck.rate = rateOf(settings, deckKey(id, u".speed"));
    deck.rateLong = rateOf(settings, deckKey(id, u".speed.long"));
    deck.landing = value(settings, deckKey(id, u".landing"));
    deck.landingDetail = value(settings, deckKey(id, u".landingDetail"));
    deck.landingSkip = value(settings, deckKey(id, u".landingSkip"));
}

} // namespace

std::optional<qint64> integer(QStringView text)
{
    return whole<qint64>(text);
}

std::optional<quint64> unsignedInteger(QStringView text)
{
    // A negative count reads as unparsable, which the readings turn into their default 0.
    return whole<quint64>(text);
}

std::optional<double> decimal(QStringView text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

bool isSendable(const QString &state)
{
    return state == u"listed" || state == u"partial" || state.startsWith(u"failed");
}

bool isSettledState(const QString &state)
{
    return state == u"done" || state == u"verified" || state == u"already";
}

bool isUrgent(const QString &state)
{
    return state == u"active" || state == u"verifying" || state == u"partial" || state.startsWith(u"failed");
}

QString selectionKey(const QString &deckID, const QString &path)
{
    return deckID + u'\t' + path;
}

bool pathSendable(const ClipRow &row)
{
    if (row.state == u"failed this app could not read the deck's reply")
        return false;
    for (const QChar c : row.path) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x0001))
            return false;
    }
    return true;
}

ClipCounts countRows(const QList<ClipRow> &rows)
{
    ClipCounts deck;
    for (int i = 0; i < rows.size(); ++i) {
        const ClipRow &row = rows.at(i);
        const QString &state = row.state;
        deck.total += row.size;
        const bool settled = isSettledState(state);
        deck.safe += settled ? row.size : row.done;
        if (!settled) {
            ++deck.left;
            deck.leftBytes += row.size;
        }
        if (state.startsWith(u"failed")) {
            ++deck.failed;
            if (deck.firstFailed < 0)
                deck.firstFailed = i;
        }
        if (isSendable(state) && pathSendable(row))
            ++deck.sendable;
        const bool active = state == u"active";
        const bool queued = state == u"queued";
        if (active && deck.active < 0)
            deck.active = i;
        if (state == u"verifying") {
            if (deck.verifying < 0)
                deck.verifying = i;
            deck.inFlightLeft += std::max<qint64>(0, row.size - row.done);
        }
        if (active || queued) {
            deck.inFlightLeft += std::max<qint64>(0, row.size - row.done);
            if (active || row.done == 0)
                deck.readBackToCome += std::min<qint64>(std::max<qint64>(row.size, 0), 25'165'824);
        }
        if (state == u"partial")
            ++deck.partial;
        if (state == u"verified") {
            ++deck.verified;
            if (row.proof != u"whole") {
                deck.toVerify = true;
                deck.allWhole = false;
            }
        } else {
            deck.allWhole = false;
        }
        if (state == u"already")
            ++deck.already;
        if (settled)
            ++deck.landed;
        if (state == u"already" || state == u"done")
            deck.toVerify = true;
    }
    return deck;
}

QList<int> drawnOrder(const QList<std::pair<int, std::optional<int>>> &keys)
{
    QList<int> keyed, rest;
    for (int i = 0; i < keys.size(); ++i)
        (keys.at(i).second ? keyed : rest).append(i);
    std::sort(keyed.begin(), keyed.end(), [&keys](int a, int b) {
        const auto &ka = keys.at(a);
        const auto &kb = keys.at(b);
        return std::tuple(ka.first, *ka.second, a) < std::tuple(kb.first, *kb.second, b);
    });
    return keyed + rest;
}

std::optional<bool> noMedia(bool connected, const Settings &deckSettings)
{
    if (!connected)
        return std::nullopt;
    const auto slots = integer(deckSettings.value(QStringLiteral("device.slot count")));
    if (!slots || *slots < 1)
        return std::nullopt;
    QList<qint64> numbers;
    for (qint64 n = 1; n <= std::min<qint64>(*slots, 64); ++n)
        numbers.append(n);
    for (auto it = deckSettings.lowerBound(QStringLiteral("slot.")); it != deckSettings.cend(); ++it) {
        if (!it.key().startsWith(u"slot."))
            break;
        const qsizetype dot = it.key().indexOf(u'.', 5);
        if (dot <= 5)
            continue;
        if (const auto n = integer(QStringView(it.key()).mid(5, dot - 5)); n && !numbers.contains(*n))
            numbers.append(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    bool sawEmpty = false;
    for (const qint64 n : numbers) {
        const QString word = deckSettings.value(QStringLiteral("slot.%1.status").arg(n));
        if (word == u"mounting" || word == u"error" || word == u"mounted")
            return false;
        sawEmpty = sawEmpty || word == u"empty";
    }
    return sawEmpty ? std::optional<bool>(true) : std::nullopt;
}

OffloadSnapshot snapshot(const Settings &settings, const QList<TransferSource> &sources, ClipCache &cache,
                         const RegistryLookup &lookup)
{
    OffloadSnapshot s;
    if (const auto it = settings.constFind(QStringLiteral("xfer.state")); it != settings.cend())
        s.runState = *it;
    s.bytesTotal = count(settings, QStringLiteral("xfer.bytes total"));
    s.bytesDone = count(settings, QStringLiteral("xfer.bytes done"));
    s.checkTotal = count(settings, QStringLiteral("xfer.check total"));
    s.checkDone = count(settings, QStringLiteral("xfer.check done"));
    s.filesTotal = count(settings, QStringLiteral("xfer.files total"));
    s.filesDone = count(settings, QStringLiteral("xfer.files done"));
    s.runFilesDone = count(settings, QStringLiteral("xfer.run files done"));
    s.filesFailed = count(settings, QStringLiteral("xfer.files failed"));
    s.speed = rateOf(settings, QStringLiteral("xfer.speed"));
    s.speedLong = rateOf(settings, QStringLiteral("xfer.speed.long"));
    if (const auto it = settings.constFind(QStringLiteral("xfer.destination status")); it != settings.cend())
        s.destinationStatus = *it;
    s.destinationPath = value(settings, QStringLiteral("xfer.destination path"));
    s.destinationFree = integer(settings.value(QStringLiteral("xfer.destination free")));
    s.destinationTotal = integer(settings.value(QStringLiteral("xfer.destination total")));
    s.serverURL = value(settings, QStringLiteral("xfer.server url"));
    // The engine names no server for a local folder; the folder it landed on is the destination
    // then, or a folder destination would read as none set.
    if (s.serverURL.isEmpty())
        s.serverURL = s.destinationPath;
    s.serverKind = value(settings, QStringLiteral("xfer.server kind"));
    s.serverKindBadge = value(settings, QStringLiteral("xfer.server kind badge"));
    s.serverMount = value(settings, QStringLiteral("xfer.server mount"));
    s.serverLink = value(settings, QStringLiteral("xfer.server link"));
    s.deckLink = value(settings, QStringLiteral("xfer.deck link"));
    s.serverLinkBits = unsignedInteger(settings.value(QStringLiteral("xfer.server link bits"))).value_or(0);
    s.deckLinkBits = unsignedInteger(settings.value(QStringLiteral("xfer.deck link bits"))).value_or(0);
    s.onWireless = !value(settings, QStringLiteral("xfer.link warning")).isEmpty();
    s.serverMountable = settings.value(QStringLiteral("xfer.server mountable")) == u"true";

    QList<DeckRow> rows;
    if (const QString raw = value(settings, QStringLiteral("xfer.decks")); !raw.isEmpty())
        rows = cache.decks(raw);
    if (rows.isEmpty()) {
        for (const TransferSource &source : sources)
            rows.append(
                DeckRow{source.id.toString(QUuid::WithoutBraces).toUpper(), source.name, source.host});
    }
    QList<std::pair<int, std::optional<int>>> keys;
    QList<DeckRegistryFacts> facts;
    QList<QString> ids;
    for (const DeckRow &row : rows) {
        facts.append(lookup ? lookup(row) : DeckRegistryFacts{});
        keys.append({facts.last().rack, facts.last().deckNumber});
        ids.append(row.id);
    }
    cache.keepOnly(ids);
    for (const int position : drawnOrder(keys)) {
        OffloadDeck deck;
        deck.row = rows.at(position);
        deck.registry = facts.at(position);
        readDeck(deck, settings);
        deck.clipsRaw = value(settings, HyperDeckTransferConfig::deckKey(deck.row.id, u".clips"));
        auto [clips, counts] = cache.counted(deck.row.id, deck.clipsRaw);
        deck.rows = std::move(clips);
        static_cast<ClipCounts &>(deck) = counts;
        s.decks.append(std::move(deck));
    }
    return s;
}

} // namespace OffloadReadings

bool OffloadSnapshot::anyDeckFormatting() const
{
    return std::any_of(decks.cbegin(), decks.cend(), [](const OffloadDeck &d) { return d.erasing(); });
}

bool OffloadSnapshot::anyClipMoving() const
{
    return std::any_of(decks.cbegin(), decks.cend(), [](const OffloadDeck &d) { return d.active >= 0; });
}

bool OffloadSnapshot::checkingOnly() const
{
    return running() && !anyClipMoving() &&
        std::any_of(decks.cbegin(), decks.cend(), [](const OffloadDeck &d) { return d.verifying >= 0; });
}

bool OffloadSnapshot::anythingToVerify() const
{
    return std::any_of(decks.cbegin(), decks.cend(), [](const OffloadDeck &d) { return d.toVerify; });
}

// The engine counts a listed deck's clips as "no clips", "1 clip" or "<n> clips".
bool OffloadDeck::listed() const
{
    return status.endsWith(u"clips") || status == u"1 clip";
}

bool OffloadDeck::notRead() const
{
    return rows.isEmpty() && !status.isEmpty() && !listed() && status != u"listing…" && !isHeld();
}

bool OffloadSnapshot::allDecksListed() const
{
    return !decks.isEmpty() &&
        std::all_of(decks.cbegin(), decks.cend(), [](const OffloadDeck &d) { return d.listed(); });
}

QList<int> OffloadSnapshot::unlistedDecks() const
{
    QList<int> found;
    for (int i = 0; i < decks.size(); ++i) {
        if (!decks.at(i).listed() && decks.at(i).status != u"listing…")
            found.append(i);
    }
    return found;
}

namespace {
template <typename F>
qint64 sum(const QList<OffloadDeck> &decks, F f)
{
    qint64 total = 0;
    for (const OffloadDeck &d : decks)
        total += f(d);
    return total;
}
} // namespace

int OffloadSnapshot::outstandingCount() const
{
    return int(sum(decks, [](const OffloadDeck &d) { return d.left; }));
}

int OffloadSnapshot::clipCount() const
{
    return int(sum(decks, [](const OffloadDeck &d) { return d.rows.size(); }));
}

int OffloadSnapshot::alreadyCount() const
{
    return int(sum(decks, [](const OffloadDeck &d) { return d.already; }));
}

int OffloadSnapshot::verifiedCount() const
{
    return int(sum(decks, [](const OffloadDeck &d) { return d.verified; }));
}

int OffloadSnapshot::landedCount() const
{
    return int(sum(decks, [](const OffloadDeck &d) { return d.landed; }));
}

qint64 OffloadSnapshot::clipBytes() const
{
    return sum(decks, [](const OffloadDeck &d) { return d.total; });
}

QList<int> OffloadSnapshot::listingDecks() const
{
    QList<int> found;
    for (int i = 0; i < decks.size(); ++i) {
        if (decks.at(i).status == u"listing…")
            found.append(i);
    }
    return found;
}

QList<int> OffloadSnapshot::heldDecks() const
{
    QList<int> found;
    for (int i = 0; i < decks.size(); ++i) {
        if (decks.at(i).isHeld())
            found.append(i);
    }
    return found;
}

std::optional<qint64> OffloadSnapshot::stalledSeconds() const
{
    if (speed > 0)
        return std::nullopt;
    std::optional<qint64> least;
    for (const OffloadDeck &d : decks) {
        if (d.active < 0)
            continue;
        if (!d.idleSeconds)
            return std::nullopt;
        least = least ? std::min(*least, *d.idleSeconds) : *d.idleSeconds;
    }
    if (least && *least > 9)
        return least;
    return std::nullopt;
}

bool OffloadSnapshot::everyLinkIsTenGig() const
{
    constexpr quint64 ten = 10'000'000'000ULL;
    if (serverLinkBits == 0 && deckLinkBits == 0)
        return false;
    return (serverLinkBits == 0 || serverLinkBits >= ten) && (deckLinkBits == 0 || deckLinkBits >= ten);
}

QString OffloadSnapshot::destinationName() const
{
    const QStringList pieces = destinationPath.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("the server") : pieces.last();
}

QString OffloadSnapshot::linkPhrase() const
{
    if (!deckLink.isEmpty() && deckLink == serverLink)
        return QStringLiteral("This computer → decks and server: ") + deckLink;
    QStringList parts;
    if (!deckLink.isEmpty())
        parts << QStringLiteral("This computer → decks: ") + deckLink;
    if (!serverLink.isEmpty())
        parts << QStringLiteral("→ server: ") + serverLink;
    return parts.join(QStringLiteral(" · "));
}

const OffloadDeck *OffloadSnapshot::deck(const QString &id) const
{
    for (const OffloadDeck &d : decks) {
        if (d.row.id == id)
            return &d;
    }
    return nullptr;
}
