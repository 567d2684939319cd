/*
 * Asks a deck over its control port whether clips may be read from it now, and answers with either
 * a ready result carrying its identity or a hold with a kind and a sentence for the user. The
 * first check that fails decides the answer, so their order matters.
 */
#include "offload/TransferEngine.h"

#include "core/RouterVendor.h"
#include "offload/transfer/FTPControlProbe.h"

namespace {

const QString silentSentence = QStringLiteral("This deck did not answer its control port, so the app cannot "
                                              "tell whether it is recording and will not read "
                                              "from it. Retrying every 15 seconds.");
const QString unidentifiedSentence = QStringLiteral(
    "This deck did not say which unit it is, and this entry is confirmed against a particular one — so it is "
    "held "
    "until it does. Check that the deck answers on its control port (9993); the app will try again every 15 "
    "seconds.");
// holdDeck() sets no timer for this kind of hold, so the sentence asks for a Refresh and promises
// no retry.
const QString mismatchSentence =
    QStringLiteral("This address answers as a different HyperDeck than the one this entry was confirmed "
                   "against, so it is held — "
                   "its clips would be filed under another deck's name. Fix the address in the device's "
                   "settings, or accept the "
                   "unit that is there from the device list, then press Refresh.");
const QString noStatusSentence = QStringLiteral("This deck answered but did not report a transport status, "
                                                "so the app cannot tell whether it is recording. "
                                                "Retrying every 15 seconds.");
const QString recordingSentence = QStringLiteral("Recording — transfers held. The app will try again every "
                                                 "15 seconds and will not read from it until it stops.");

} // namespace

// With no expected identity both identity checks are skipped, and only the answer and its
// transport status count.
TransferEngine::DeckReadiness TransferEngine::readiness(const QString &host, int port,
                                                        const std::optional<QString> &expected,
                                                        double waitSeconds)
{
    const auto answer = FTPControlProbe::run(host, port, FTPControlProbe::readinessQuestions(), waitSeconds);
    if (!answer)
        return DeckHeld{HoldKind::unreachable, silentSentence};
    // The vendor's namespace is added before comparing, so the expected identity must be in that
    // same form.
    const std::optional<QString> identity = answer->uniqueID
        ? RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, *answer->uniqueID)
        : std::nullopt;
    // Identity comes first: a recording deck that is the wrong unit is held as the wrong unit.
    if (expected && !identity)
        return DeckHeld{HoldKind::unidentified, unidentifiedSentence};
    // The identity can be read here because a missing one has returned just above.
    if (expected && *identity != *expected)
        return DeckHeld{HoldKind::mismatch, mismatchSentence};
    // No status is treated like no answer: the kind is the same as for a silent deck and only the
    // sentence differs, because recording cannot be ruled out.
    if (!answer->status)
        return DeckHeld{HoldKind::unreachable, noStatusSentence};
    // Only this exact word holds the deck; any other reported status passes.
    if (*answer->status == u"record")
        return DeckHeld{HoldKind::recording, recordingSentence};
    // The identity may be empty here, when none was expected and the deck gave none.
    return DeckReady{identity};
}
