#include "erase/runner/HyperDeckEraseRunner.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "offload/HyperDeckTransferConfig.h"

namespace {

constexpr qint64 checkMs = 500;
constexpr qint64 watchMs = 600'000;
constexpr qint64 revisionMs = 150'000;
constexpr qint64 revisionCheckMs = 1000;
// With no sign of work, a result equal to the one before the command stands at this check.
constexpr int staleCheck = 6;

QString settingOf(const QPointer<RouterController> &controller, const QString &key)
{
    return controller ? controller->deviceConfig().raw.value(key) : QString();
}

QString workingPhase(const QString &result, const QString &transport)
{
    QString rest = result.mid(7);
    const auto loose = [](QChar c) { return c == u':' || c == u' '; };
    while (!rest.isEmpty() && loose(rest.front()))
        rest.remove(0, 1);
    while (!rest.isEmpty() && loose(rest.back()))
        rest.chop(1);
    return rest.isEmpty() ? QStringLiteral("Asking ") + transport + QStringLiteral("…") : rest;
}

} // namespace

QString HyperDeckEraseRunner::offloadCommand(const QString &deckID, bool force,
                                             HyperDeckFormatter::Filesystem filesystem)
{
    return (force ? QStringLiteral("format-force") : QStringLiteral("format")) + u' ' + deckID + u' ' +
        HyperDeckFormatter::word(filesystem);
}

void HyperDeckEraseRunner::runThroughOffload(const QUuid &id, const Request &request,
                                             const DeckSeal::Route &route)
{
    const QString resultKey = HyperDeckTransferConfig::deckKey(route.deckID, u".format");
    const QString before = settingOf(route.controller, resultKey);
    if (route.controller)
        route.controller->setDeviceSetting(QStringLiteral("xfer.command"),
                                           offloadCommand(route.deckID, request.force, request.filesystem));
    advance(id, QStringLiteral("Asking ") + route.transport + QStringLiteral("…"));
    runDetached(watchOffload(id, route, before));
}

QCoro::Task<> HyperDeckEraseRunner::watchOffload(QUuid id, DeckSeal::Route route, QString before)
{
    QPointer<HyperDeckEraseRunner> self(this);
    const QString resultKey = HyperDeckTransferConfig::deckKey(route.deckID, u".format");
    const QString logKey = HyperDeckTransferConfig::deckFormatLog(route.deckID);
    const QString startKey = HyperDeckTransferConfig::deckFormatStarted(route.deckID);
    const qint64 deadline = Clock::monotonicMs() + watchMs;
    int checks = 0;
    bool seenWorking = false;
    std::optional<QString> outcome;
    while (!outcome) {
        co_await sleepFor(checkMs);
        if (!self)
            co_return;
        ++checks;
        const QString result = settingOf(route.controller, resultKey);
        const QString started = settingOf(route.controller, startKey);
        if (!started.isEmpty() || seenWorking || result.startsWith(u"working")) {
            if (result.startsWith(u"working")) {
                advance(id, workingPhase(result, route.transport));
                seenWorking = true;
            } else if (!result.isEmpty()) {
                finish(id, result, settingOf(route.controller, logKey), true);
                outcome = result;
                break;
            } else {
                seenWorking = true;
            }
        } else if (!result.isEmpty() && (result != before || checks >= staleCheck)) {
            // A result equal to the one that stood before the command is an earlier erase's answer.
            const QString verdict = result != before
                ? result
                : route.transport +
                    QStringLiteral(
                        " did not report an outcome for this erase: it showed no sign of taking it up, "
                        "and its last answer is from an earlier erase. Look at its panel and the Log "
                        "before pressing Erase again.");
            finish(id, verdict, QString(), result != before);
            co_return;
        }
        if (Clock::monotonicMs() >= deadline) {
            finish(
                id,
                route.transport +
                    QStringLiteral(" did not report an outcome within ten minutes. Look at its panel and the "
                                   "Log before pressing Erase again."),
                QString(), false);
            co_return;
        }
    }
    const qint64 windowEnd = Clock::monotonicMs() + revisionMs;
    while (Clock::monotonicMs() < windowEnd) {
        co_await sleepFor(revisionCheckMs);
        if (!self)
            co_return;
        const QString revised = settingOf(route.controller, resultKey);
        if (!revised.isEmpty() && revised != *outcome) {
            revise(id, revised, settingOf(route.controller, logKey), std::nullopt);
            co_return;
        }
    }
    followUps_.remove(id);
}
