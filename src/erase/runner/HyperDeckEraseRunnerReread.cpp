#include "erase/runner/HyperDeckEraseRunner.h"

#include "control/RouterController.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "core/TextRules.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "routelog/ActivityLog.h"

namespace {

qint64 readsOf(const QPointer<RouterController> &deck)
{
    if (!deck)
        return 0;
    const QString text = deck->deviceConfig().raw.value(QStringLiteral("clips.reads"));
    bool ok = false;
    const qint64 reads = text.toLongLong(&ok);
    return ok ? reads : 0;
}

bool askForClips(const QPointer<RouterController> &deck)
{
    if (!deck || !deck->isConnected())
        return false;
    deck->setDeviceSetting(QStringLiteral("command"), QStringLiteral("clips"));
    return true;
}

} // namespace

std::optional<int> HyperDeckEraseRunner::formattedSlot(const QString &verdict)
{
    const qsizetype at = verdict.indexOf(QStringLiteral("slot "));
    if (at < 0)
        return std::nullopt;
    qsizetype end = at + 5;
    while (end < verdict.size() && isAsciiDigit(verdict.at(end)))
        ++end;
    bool ok = false;
    const int slot = verdict.mid(at + 5, end - at - 5).toInt(&ok);
    return ok ? std::optional<int>(slot) : std::nullopt;
}

void HyperDeckEraseRunner::rereadTimeline(const QUuid &id, const QString &said, bool compare)
{
    const QPointer<RouterController> deck = deckControllers_.take(id);
    Q_EMIT changed();
    if (deck && deck->connection().vendor != RouterVendor::simulator) {
        runDetached(reread(id, deck, said, compare, readsOf(deck), formattedSlot(said)));
        return;
    }
    if (compare)
        settleReread(id, said, std::nullopt);
}

QCoro::Task<> HyperDeckEraseRunner::reread(QUuid id, QPointer<RouterController> deck, QString said,
                                           bool compare, qint64 readsBefore, std::optional<int> slot)
{
    QPointer<HyperDeckEraseRunner> self(this);
    const CancelToken ending = rereads_;
    if (!co_await sleepSeconds(2.0, ending))
        co_return;
    int asks = 0;
    if (askForClips(deck)) {
        asks = 1;
        if (!co_await sleepSeconds(4.0, ending))
            co_return;
        if (askForClips(deck))
            asks = 2;
    }
    if (!self || !compare)
        co_return;
    if (!co_await sleepSeconds(2.0, ending) || !self)
        co_return;
    if (asks == 0 || readsOf(deck) <= readsBefore) {
        settleReread(id, said, std::nullopt);
        co_return;
    }
    const QString slotNow =
        deck ? trimSpacesAndTabs(deck->deviceConfig().raw.value(QStringLiteral("clips.slot"))) : QString();
    const QString slotWanted = slot ? QString::number(*slot) : QString();
    if (!slotNow.isEmpty() && !slotWanted.isEmpty() && slotNow != slotWanted) {
        settleReread(id, said, std::nullopt);
        co_return;
    }
    const auto clips = deck ? deck->deviceConfig().raw.value(QStringLiteral("clips")) : QString();
    const qint64 listed = HyperDeckConfig::decodeClips(clips).size();
    settleReread(id, said, asks == 1 && listed > 0 ? std::nullopt : std::optional<qint64>(listed));
}

void HyperDeckEraseRunner::settleReread(const QUuid &id, const QString &said,
                                        std::optional<qint64> clipsAfter)
{
    const auto found = jobs_.constFind(id);
    if (found == jobs_.cend() || found->verdict != said)
        return;
    const EraseVerdict::Resolved resolved = EraseVerdict::resolve(said, clipsAfter);
    std::optional<QString> reread;
    if (clipsAfter)
        reread = *clipsAfter == 0 ? rereadEmpty
                                  : QStringLiteral("still lists ") + QString::number(*clipsAfter) +
                QStringLiteral(" clip") + (*clipsAfter == 1 ? QString() : QStringLiteral("s")) +
                QStringLiteral(" — the media was NOT erased");
    if (!resolved.erased)
        note(ActivityLogEntry::Kind::eraseDidNotTake, found->name, found->host, resolved.verdict,
             found->transcript);
    revise(id, resolved.verdict, QString(), reread);
}
