/*
 * Turns "ssrc." settings writes into switcher commands and spaces out the publishing of box
 * reports. A box write is merged into pendingBoxWrites_, moves to settled_ when it is flushed as
 * transient, and leaves from there when the settle timer resends it. Looks bypass both maps and
 * are sent directly. The timers' handlers and the session's boxesReported callback point back at
 * this object, so it owns the timers and gives the callback up when destroyed. The session must
 * outlive it.
 */
#include "drivers/switcher/ATEMSuperSource.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"

namespace {

std::unique_ptr<ClockTimer> singleShot(qint64 ms)
{
    return std::make_unique<ClockTimer>(ms, ClockTimer::Kind::singleShot);
}

std::expected<void, DriverError> refused(const char *what)
{
    return std::unexpected(DriverError::unsupported(QString::fromUtf8(what)));
}

} // namespace

void ATEMSuperSource::install()
{
    ATEMSuperSourceWriter::install(
        [](ATEMSession &session) { return std::make_unique<ATEMSuperSource>(session); });
}

ATEMSuperSource::ATEMSuperSource(ATEMSession &session)
    : session_(session)
    , flushTimer_(singleShot(deferredFlushMs))
    , settleTimer_(singleShot(settleMs))
    , publishTimer_(singleShot(publishWindowMs))
{
    QObject::connect(flushTimer_.get(), &ClockTimer::timeout, [this] {
        boxFlushScheduled_ = false;
        flushBoxWrites(true);
    });
    QObject::connect(settleTimer_.get(), &ClockTimer::timeout, [this] {
        if (settleArmedFor_ == settleGeneration_)
            resendBoxesReliably();
    });
    QObject::connect(publishTimer_.get(), &ClockTimer::timeout, [this] {
        superSourcePublishScheduled_ = false;
        // Nothing may be pending by now. After a publication at 0 ms, a report at 10 starts the
        // timer for 60; a report at 55 is past the window and publishes directly, so the timeout
        // at 60 has nothing left to do.
        if (superSourcePublishPending_)
            publishNow();
    });
    session_.boxesReported = [this] { scheduleSuperSourcePublish(); };
}

ATEMSuperSource::~ATEMSuperSource()
{
    // The replacement captures the session and not this object, so box reports arriving later
    // still publish, without the throttle.
    session_.boxesReported = [session = &session_] { session->publishConfig(); };
}

// An empty optional means the key isn't one of these four. Otherwise the inner value is success or
// the refusal. Success means the write was accepted, not that it reached the switcher.
std::optional<std::expected<void, DriverError>> ATEMSuperSource::write(const QString &key,
                                                                       const QString &value)
{
    if (key == QLatin1String("ssrc.setbox")) {
        const auto write = SuperSourceBoxWrite::fromJsonString(value);
        if (!write)
            return refused("That box");
        enqueueBox(*write);
        return std::expected<void, DriverError>{};
    }
    if (key == QLatin1String("ssrc.setlook")) {
        const auto look = SuperSourceLookWrite::fromJsonString(value);
        if (!look)
            return refused("That look");
        // The value is parsed first, so a malformed look is refused as such whatever the protocol.
        if (!session_.modernSuperSourceLayout())
            return refused("Art and border need switcher protocol 2.28 or later");
        writeLook(*look);
        return std::expected<void, DriverError>{};
    }
    if (key == QLatin1String("ssrc.recall")) {
        const auto document = SuperSourceRecall::fromJsonString(value);
        if (!document)
            return refused("That recall");
        recall(*document);
        return std::expected<void, DriverError>{};
    }
    if (key == QLatin1String("ssrc.bakemacro")) {
        const auto document = SuperSourceMacroBake::fromJsonString(value);
        if (!document)
            return refused("That macro");
        // The record is built here to measure it, so a name and notes that don't fit are refused
        // before bake() is called.
        const QByteArray record = ATEMPacket::macroRecord(0, document->name, document->notes);
        if (record.size() > ATEMPacket::maxPayload)
            return std::unexpected(DriverError::other(QStringLiteral(
                "The macro's name and notes are too long to send to the switcher — shorten them.")));
        bake(*document);
        return std::expected<void, DriverError>{};
    }
    return std::nullopt;
}

void ATEMSuperSource::enqueueBox(const SuperSourceBoxWrite &write)
{
    // Writes made while disconnected are dropped, not kept for the next connection.
    if (!session_.isConnected())
        return;
    const Address address{int(write.superSource), int(write.index)};
    const auto found = pendingBoxWrites_.find(address);
    // Fields named by the new mask replace the waiting ones, and the masks are united: 0x01
    // waiting and 0x04 arriving leave 0x05.
    if (found != pendingBoxWrites_.end())
        found->second = {SuperSourceBox::merge(write.box, found->second.box, write.mask),
                         quint16(found->second.mask | write.mask)};
    else
        pendingBoxWrites_.emplace(address, Pending{write.box, write.mask});
    const qint64 now = Clock::monotonicMs();
    // Every write postpones the resend; only the newest write's runs.
    settleArmedFor_ = ++settleGeneration_;
    settleTimer_->start();
    // After a flush at 1000 ms, a write at 1010 starts the timer for 1044 and one at 1020 only
    // merges. A write at 1040 is outside the 33 ms window and flushes at once.
    if (lastBoxFlush_ && now - *lastBoxFlush_ < flushWindowMs) {
        if (!boxFlushScheduled_) {
            boxFlushScheduled_ = true;
            flushTimer_->start();
        }
        return;
    }
    // What waits leaves now with this write; a flush still waiting would find nothing, and one
    // more write before it fires would leave under 33 ms after this flush.
    flushTimer_->stop();
    boxFlushScheduled_ = false;
    flushBoxWrites(true);
}

void ATEMSuperSource::flushBoxWrites(bool transient)
{
    if (!session_.isConnected() || pendingBoxWrites_.empty())
        return;
    lastBoxFlush_ = Clock::monotonicMs();
    // The map is emptied before sending, so the entries can't go out twice.
    const Writes taken = std::exchange(pendingBoxWrites_, {});
    for (const auto &[address, entry] : taken) {
        // The session's own copy is updated on sending, without waiting for the switcher to report
        // the box back.
        noteBox(entry.box, address.superSource, address.index, entry.mask);
        if (!transient) {
            settled_.erase(address);
            continue;
        }
        // A burst's resend carries every field the burst touched: a field sent only in a lost
        // transient packet must still reach the switcher.
        const auto earlier = settled_.find(address);
        if (earlier == settled_.end())
            settled_.emplace(address, entry);
        else
            earlier->second = {SuperSourceBox::merge(entry.box, earlier->second.box, entry.mask),
                               quint16(earlier->second.mask | entry.mask)};
    }
    sendGrouped(taken, transient);
}

void ATEMSuperSource::resendBoxesReliably()
{
    // Writes still waiting go first, as normal packets, and then the rest of the burst.
    flushBoxWrites(false);
    if (!session_.isConnected() || settled_.empty())
        return;
    sendGrouped(std::exchange(settled_, {}), false);
}

// Each SuperSource's boxes in one bundle, SuperSource 0 first, boxes in ascending order.
void ATEMSuperSource::sendGrouped(const Writes &writes, bool transient)
{
    const bool modern = session_.modernSuperSourceLayout();
    // The inner loop moves the same iterator on, which relies on the map being ordered by
    // SuperSource. Keys (0,1), (0,3), (1,0) give one group of two commands and one of one.
    for (auto it = writes.begin(); it != writes.end();) {
        const int superSource = it->first.superSource;
        QList<QByteArray> commands;
        for (; it != writes.end() && it->first.superSource == superSource; ++it)
            commands.append(ATEMPacket::superSourceBox(it->second.box, superSource, it->first.index,
                                                       it->second.mask, modern));
        // The bundle may come back as several payloads, each sent as its own packet.
        for (const QByteArray &payload : ATEMPacket::bundle(commands))
            session_.send(payload, transient);
    }
}

void ATEMSuperSource::noteBox(const SuperSourceBox &box, int superSource, int index, quint16 mask)
{
    std::map<int, SuperSourceBox> &boxes = session_.superSourceBoxes()[superSource];
    const auto found = boxes.find(index);
    // For a box not known yet the write itself is the base, so the fields outside the mask also
    // come from it.
    const SuperSourceBox base = found != boxes.end() ? found->second : box;
    boxes[index] = SuperSourceBox::merge(box, base, mask);
}

void ATEMSuperSource::scheduleSuperSourcePublish()
{
    // Before the announcement a report leaves no pending mark and starts no timer.
    if (!session_.announced())
        return;
    superSourcePublishPending_ = true;
    const qint64 now = Clock::monotonicMs();
    if (lastSuperSourcePublish_ && now - *lastSuperSourcePublish_ < publishWindowMs) {
        // A timer already running is left alone: restarting it on every report would put off
        // publishing for as long as reports kept coming.
        if (!superSourcePublishScheduled_) {
            superSourcePublishScheduled_ = true;
            publishTimer_->start();
        }
        return;
    }
    publishNow();
}

void ATEMSuperSource::publishNow()
{
    // The mark and the time are set before publishing, so a report raised during it counts as a
    // new one.
    superSourcePublishPending_ = false;
    lastSuperSourcePublish_ = Clock::monotonicMs();
    session_.publishConfig();
}

void ATEMSuperSource::writeLook(const SuperSourceLookWrite &look)
{
    // A part that is absent or has an empty mask is not sent. Looks go out as normal packets,
    // since no later resend covers them.
    if (look.art && look.artMask != 0)
        session_.send(ATEMPacket::superSourceArt(*look.art, look.superSource, look.artMask), false);
    if (look.border && look.borderMask != 0)
        session_.send(ATEMPacket::superSourceBorder(*look.border, look.superSource, look.borderMask), false);
}
