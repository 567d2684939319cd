#include "ui/offload/OffloadTexts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace OffloadTexts {

namespace {

constexpr qint64 window = 8'388'608;

struct Lane {
    double left = 0;
    double rate = 0;
};

// The slowest lane's time, no lane timed slower than the slowest rate within ten times the fastest.
std::optional<double> slowest(const QList<Lane> &lanes)
{
    double highest = 0;
    for (const Lane &lane : lanes)
        highest = std::max(highest, lane.rate);
    if (highest <= 1)
        return std::nullopt;
    double floor = highest;
    for (const Lane &lane : lanes) {
        if (lane.rate > highest / 10)
            floor = std::min(floor, lane.rate);
    }
    double worst = 0;
    for (const Lane &lane : lanes)
        worst = std::max(worst, lane.left / std::max(lane.rate, floor));
    return worst;
}

QStringList pieces(const QString &checking)
{
    return checking.split(u'\t', Qt::SkipEmptyParts);
}

qint64 halfAway(double value)
{
    return qint64(std::round(value));
}

} // namespace

qint64 readBackSize(qint64 size)
{
    if (size < 1)
        return 0;
    return std::min<qint64>(size, 3 * window);
}

std::optional<Checking> deckChecking(const OffloadDeck &deck)
{
    const QStringList parts = pieces(deck.checking);
    if (parts.size() < 3)
        return std::nullopt;
    const auto read = OffloadReadings::integer(parts.at(0));
    const auto total = OffloadReadings::integer(parts.at(1));
    const auto rate = OffloadReadings::decimal(parts.at(2));
    if (!read || !total || !rate || *total <= 0)
        return std::nullopt;
    return Checking{*read, *total, *rate};
}

std::optional<double> secondsChecking(const OffloadSnapshot &s)
{
    QList<Lane> lanes;
    for (const OffloadDeck &deck : s.decks) {
        const QStringList parts = pieces(deck.checking);
        if (parts.size() < 3)
            continue;
        const auto read = OffloadReadings::integer(parts.at(0));
        const auto total = OffloadReadings::integer(parts.at(1));
        const auto rate = OffloadReadings::decimal(parts.at(2));
        if (read && total && rate && *total - *read > 0)
            lanes.append(Lane{double(*total - *read), *rate});
    }
    if (lanes.isEmpty())
        return std::nullopt;
    return slowest(lanes);
}

namespace {
std::optional<double> estimate(const OffloadSnapshot &s);
}

std::optional<double> secondsRemaining(const OffloadSnapshot &s)
{
    if (!s.remaining)
        s.remaining = estimate(s);
    return *s.remaining;
}

namespace {

std::optional<double> estimate(const OffloadSnapshot &s)
{
    if (!s.running())
        return std::nullopt;
    QList<Lane> lanes;
    for (const OffloadDeck &deck : s.decks) {
        if (deck.isHeld())
            continue;
        // Counted once per published list: a report that leaves a deck's list alone costs nothing here.
        const qint64 copyLeft = deck.inFlightLeft;
        const qint64 toCome = deck.readBackToCome;
        const QStringList parts = pieces(deck.checking);
        qint64 inProgress = 0;
        double checkRate = 0;
        if (parts.size() >= 3) {
            const auto read = OffloadReadings::integer(parts.at(0));
            const auto total = OffloadReadings::integer(parts.at(1));
            if (read && total)
                inProgress = std::max<qint64>(0, *total - *read);
            checkRate = OffloadReadings::decimal(parts.at(2)).value_or(0);
        }
        const double checkLeft = double(inProgress + toCome);
        const double left = double(copyLeft) + checkLeft;
        if (left <= 0)
            continue;
        const double copyRate = deck.rateLong;
        double rate = 0;
        if (copyRate > 0 && checkRate > 0)
            rate = left / (checkLeft / checkRate + double(copyLeft) / copyRate);
        else if (copyRate > 0)
            rate = copyRate;
        else if (checkRate > 0)
            rate = checkRate;
        lanes.append(Lane{left, rate});
    }
    if (lanes.isEmpty())
        return secondsChecking(s);
    const double share = s.speedLong / double(lanes.size());
    if (share > 0) {
        for (Lane &lane : lanes)
            lane.rate = std::max(lane.rate, share);
    }
    const auto slow = slowest(lanes);
    if (!slow)
        return std::nullopt;
    double all = 0;
    for (const Lane &lane : lanes)
        all += lane.left;
    const double whole = s.speedLong > 0 ? all / s.speedLong : 0;
    const double longest = std::max(*slow, whole);
    if (longest > 0)
        return longest;
    return std::nullopt;
}

} // namespace

std::optional<QString> remainingPhrase(std::optional<double> seconds)
{
    if (!seconds || *seconds >= 86'400)
        return std::nullopt;
    const double s = *seconds;
    if (s < 15)
        return QStringLiteral("A few seconds");
    if (s < 90)
        return QStringLiteral("About a minute");
    if (s < 3600)
        return QStringLiteral("About %1 minutes").arg(halfAway(s / 60));
    if (s / 3600 < 1.6)
        return QStringLiteral("About an hour");
    return QStringLiteral("About %1 hours").arg(halfAway(s / 3600));
}

std::optional<std::pair<int, int>> estimateScope(const OffloadSnapshot &s)
{
    const int held = int(s.heldDecks().size());
    if (held == 0)
        return std::nullopt;
    return std::pair{int(s.decks.size()) - held, int(s.decks.size())};
}

QString estimateLegend(const OffloadSnapshot &s)
{
    const auto seconds = secondsRemaining(s);
    if (!remainingPhrase(seconds)) {
        if (s.checkingOnly())
            return QStringLiteral("READING BACK FROM THE SERVER");
        if (!seconds)
            return QStringLiteral("WAITING FOR A RATE");
        return QStringLiteral("PAST A DAY — CHECK THE RIG");
    }
    QString legend = QStringLiteral("REMAINING");
    QStringList parts;
    if (s.bytesTotal - s.bytesDone > 0)
        parts << QStringLiteral("COPY");
    if (s.checkTotal - s.checkDone > 0)
        parts << QStringLiteral("READ-BACK");
    if (!parts.isEmpty())
        legend += QStringLiteral(" · ") + parts.join(QStringLiteral(" + "));
    if (const auto scope = estimateScope(s))
        legend += QStringLiteral(" · ON %1 OF %2 DECKS").arg(scope->first).arg(scope->second);
    return legend;
}

QString clockBig(const OffloadSnapshot &s)
{
    if (const auto phrase = remainingPhrase(secondsRemaining(s)))
        return *phrase;
    return s.checkingOnly() ? QStringLiteral("Checking") : QStringLiteral("Estimating…");
}

QString clockSpoken(const OffloadSnapshot &s)
{
    if (const auto phrase = remainingPhrase(secondsRemaining(s))) {
        if (const auto scope = estimateScope(s))
            return *phrase +
                QStringLiteral(" remaining on %1 of %2 decks").arg(scope->first).arg(scope->second);
        return *phrase + QStringLiteral(" remaining");
    }
    return s.checkingOnly() ? QStringLiteral("Reading back from the server")
                            : QStringLiteral("Estimating time remaining");
}

std::optional<qint64> erasingSeconds(const OffloadDeck &deck, double nowSeconds)
{
    if (!deck.erasing() || !deck.formatStarted)
        return std::nullopt;
    const double elapsed = std::trunc(nowSeconds - *deck.formatStarted);
    if (!(elapsed >= 1))
        return 0;
    // A start so far back that the seconds do not fit is shown as the largest count.
    if (elapsed > double(std::numeric_limits<qint64>::max() / 2))
        return std::numeric_limits<qint64>::max() / 2;
    return qint64(elapsed);
}

} // namespace OffloadTexts
