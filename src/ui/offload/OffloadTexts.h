#pragma once

#include "ui/offload/OffloadSnapshot.h"

#include <QDate>
#include <QString>

#include <optional>

// The offload panel's rules and sentences, each a free function over one report's snapshot.
namespace OffloadTexts {

// Colour roles; the view turns them into colours for its scheme.
enum class Ink { label, secondary, tertiary, online, warning, fault, accent };
enum class Tone { quiet, warning, fault };

struct Mark {
    QString symbol;
    Ink ink = Ink::tertiary;
    QString label;
    bool operator==(const Mark &) const = default;
};

struct Verdict {
    QString text;
    Tone tone = Tone::quiet;
    bool operator==(const Verdict &) const = default;
};

struct Exception {
    enum class Action { none, connect, retry, failed, addMissing, fixList };
    bool fault = false;
    std::optional<QString> symbol;
    QString title;
    std::optional<QString> detail;
    Action action = Action::none;
    bool operator==(const Exception &) const = default;
};

struct Checking {
    qint64 read = 0;
    qint64 total = 0;
    double rate = 0;
};

struct Landing {
    qint64 here = 0, missing = 0, shortCount = 0, wrong = 0;
    double at = 0;
};

struct LandingException {
    QString kind, path, name, detail;
};

QString bytes(qint64 count);
QString plural(qint64 count, const QString &one, const QString &many);

// Time estimate.
qint64 readBackSize(qint64 size);
std::optional<Checking> deckChecking(const OffloadDeck &deck);
std::optional<double> secondsChecking(const OffloadSnapshot &s);
std::optional<double> secondsRemaining(const OffloadSnapshot &s);
std::optional<QString> remainingPhrase(std::optional<double> seconds);
std::optional<std::pair<int, int>> estimateScope(const OffloadSnapshot &s);
QString estimateLegend(const OffloadSnapshot &s);
QString clockBig(const OffloadSnapshot &s);
QString clockSpoken(const OffloadSnapshot &s);
std::optional<qint64> erasingSeconds(const OffloadDeck &deck, double nowSeconds);

// Run card.
QString headline(const OffloadSnapshot &s, bool stopping);
std::optional<QString> supportLine(const OffloadSnapshot &s);
std::optional<Exception> exception(const OffloadSnapshot &s, bool dismissedFailure);

// Deck rows.
QString deckVerdict(const OffloadDeck &deck);
Verdict verdictLine(const OffloadDeck &deck);
Mark deckChip(const OffloadDeck &deck, Ink copyingInk = Ink::accent);
QString chipDetail(const QString &word);
Mark deckMark(const OffloadDeck &deck);
Mark clipMark(const QString &state);
QString foldedLabel(const QList<HyperDeckTransferConfig::ClipRow> &rows);
QString deckBarSpoken(const QString &name, qint64 safe, qint64 total);
QString progressText(const OffloadDeck &deck, double nowSeconds);

// Open deck.
std::optional<Landing> landingCheck(const QString &raw);
QList<LandingException> landingExceptions(const QString &raw);

// Confirmations.
QString recopyMessage(const OffloadSnapshot &s, const OffloadDeck *deck);
QString confirmAddPhrase(int verified);
QString destinationChangePhrase(int verified);
// Why a typed folder name cannot be sent; none when it can.
std::optional<QString> renameProblem(const QString &draft, const QString &current);

// Run controls.
QString queueLabel(int selected);
QString queueHelp(int selected);
QString nothingToQueue();
// Whole calendar days from the recording's day to `today`; none for a stamp that is no time.
std::optional<qint64> daysBefore(const QString &stamp, const QDate &today);

// Destination line.
Mark destinationState(const OffloadSnapshot &s);
QString freeSpaceText(const OffloadSnapshot &s);
Ink freeSpaceInk(const OffloadSnapshot &s);
QString freeSpaceTip(const OffloadSnapshot &s);

} // namespace OffloadTexts
