/*
 * Simulates a tape-style deck in memory, so the program can be used without hardware. The deck's
 * state is a map of text keys, config_, and setConfiguration either stores a key in it or hands a
 * command to perform, which may start motion, seek or format a disk. While the deck moves, a
 * repeating timer calls advance, which works out the position or the recorded length from the time
 * since the roll began. Changes go through put, which also collects them in unpublished_: writes
 * answer with the whole map, timer steps with the collected changes. Reports begin with connect
 * and end for good with disconnect.
 */
#include "drivers/deck/HyperDeckDemoDriver.h"

#include "core/Clock.h"
#include "core/RouterState.h"
#include "core/TextRules.h"
#include "drivers/deck/DeckSettingsKeys.h"

#include <cmath>

using namespace DeckSettingsKeys;
using HyperDeckConfig::Transport;

namespace {

const QString remoteOff = QStringLiteral(
    "The deck's remote control is off. Turn on Remote on the deck, or use Enable remote below.");
const QString volumeName = QStringLiteral("VANTREL_SSD_1");
const QString mounted = QStringLiteral("mounted");
// A HyperDeck answers "goto: clip id:" with "109 out of range" for an id its timeline does not
// hold; this is how the deck driver words that answer.
const QString outOfRange = QStringLiteral("The deck refused the goto command: out of range.");

// Besides giving starting values, this map decides which settings can be written: setConfiguration
// refuses a key that config_ does not hold. The slot keys are added afterwards by the constructor.
QMap<QString, QString> initialMap(const RouterConnection &record, const QString &clips)
{
    const bool kiPro = record.simulates == RouterVendor::ajaKiPro;
    QMap<QString, QString> map{
        {QStringLiteral("device.model"),
         kiPro ? QStringLiteral("AJA Ki Pro (demo)") : QStringLiteral("HyperDeck Studio HD Plus (demo)")},
        {QStringLiteral("device.protocol version"), QStringLiteral("1.14")},
        {QStringLiteral("device.software version"), QStringLiteral("9.4")},
        {QStringLiteral("device.name"), record.name},
        {QStringLiteral("device.unique id"), QStringLiteral("DEMO-HD-0001")},
        {QStringLiteral("device.slot count"), QStringLiteral("2")},
        {QStringLiteral("transport.status"), QStringLiteral("stopped")},
        {QStringLiteral("transport.speed"), QStringLiteral("0")},
        {QStringLiteral("transport.slot id"), QStringLiteral("1")},
        {QStringLiteral("transport.clip id"), QStringLiteral("1")},
        {QStringLiteral("transport.single clip"), QStringLiteral("false")},
        {QStringLiteral("transport.loop"), QStringLiteral("false")},
        {QStringLiteral("transport.timecode"), QStringLiteral("00:00:00:00")},
        {QStringLiteral("transport.display timecode"), QStringLiteral("00:00:00:00")},
        {QStringLiteral("transport.timeline"), QStringLiteral("0")},
        {QStringLiteral("transport.video format"), QStringLiteral("1080p25")},
        {QStringLiteral("transport.input video format"), QStringLiteral("1080p25")},
        {QStringLiteral("transport.reference locked"), QStringLiteral("true")},
        {QStringLiteral("config.video input"), QStringLiteral("SDI")},
        {QStringLiteral("config.audio input"), QStringLiteral("embedded")},
        {QStringLiteral("config.file format"), QStringLiteral("QuickTimeProResHQ")},
        {QStringLiteral("config.audio codec"), QStringLiteral("PCM")},
        {QStringLiteral("config.timecode input"), QStringLiteral("embedded")},
        {QStringLiteral("config.record trigger"), QStringLiteral("none")},
        {QStringLiteral("config.record prefix"), QStringLiteral("VANTREL")},
        {QStringLiteral("config.reference source"), QStringLiteral("auto")},
        {QStringLiteral("config.audio mapping"), QStringLiteral("2")},
        {QStringLiteral("config.timecode output"), QStringLiteral("timeline")},
        {QStringLiteral("config.timecode preference"), QStringLiteral("default")},
        {QStringLiteral("config.timecode preset"), QStringLiteral("00:00:00:00")},
        {QStringLiteral("config.audio input channels"), QStringLiteral("2")},
        {QStringLiteral("config.record cache"), QStringLiteral("false")},
        {QStringLiteral("config.append timestamp"), QStringLiteral("false")},
        {QStringLiteral("config.genlock input resync"), QStringLiteral("false")},
        {QStringLiteral("config.usb spill"), QStringLiteral("true")},
        {QStringLiteral("config.default standard"), QStringLiteral("1080p25")},
        {QStringLiteral("config.xlr mapping"), QStringLiteral("none")},
        {QStringLiteral("config.rca mapping"), QStringLiteral("none")},
        {QStringLiteral("config.xlr input id"), QStringLiteral("1")},
        {QStringLiteral("config.xlr type"), QStringLiteral("line")},
        {QStringLiteral("remote.enabled"), QStringLiteral("true")},
        {QStringLiteral("remote.override"), QStringLiteral("false")},
        {QStringLiteral("clips"), clips}};
    // The key exists just for a simulated Ki Pro, so its presence in the map tells the two kinds
    // of demo deck apart.
    if (kiPro)
        map.insert(kiproFamily, QStringLiteral("Ki Pro (demo)"));
    return map;
}

// The start of a clip is the sum of the durations before it: 00:02:30:00 plus 00:04:12:10 gives
// 00:06:42:10 for the third. Seeking and the position are worked out from the durations alone, so
// a changed duration must be carried into the later starts by hand.
QList<HyperDeckConfig::Clip> demoClips()
{
    return {
        {1, QStringLiteral("VANTREL_0001.mov"), QStringLiteral("00:00:00:00"), QStringLiteral("00:02:30:00")},
        {2, QStringLiteral("VANTREL_0002.mov"), QStringLiteral("00:02:30:00"), QStringLiteral("00:04:12:10")},
        {3, QStringLiteral("OPENER_TITLES.mov"), QStringLiteral("00:06:42:10"),
         QStringLiteral("00:00:38:00")},
        {4, QStringLiteral("VANTREL_0004.mov"), QStringLiteral("00:07:20:10"),
         QStringLiteral("00:11:05:15")}};
}

// Reads the word after the verb. A missing word and one that is not a whole number both give the
// fallback.
qint64 numberOr(const QStringList &parts, qint64 fallback)
{
    return parts.size() > 1 ? HyperDeckConfig::wholeNumber(parts.at(1)).value_or(fallback) : fallback;
}

} // namespace

HyperDeckDemoDriver::HyperDeckDemoDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , clips_(demoClips())
    , ticker_(tickMs, ClockTimer::Kind::repeating)
{
    // The clips are held twice, as the list clips_ for the arithmetic and as text in the map for
    // the reports, so code that changes one must change the other.
    config_ = initialMap(connection, HyperDeckConfig::encodeClips(clips_));
    writeSlot(1, mounted, volumeName, fullDiskSeconds);
    writeSlot(2, QStringLiteral("empty"), QString(), 0);
    put(slotKey(2, QStringLiteral("remaining size")), QStringLiteral("0"));
    // writeSlot gives a slot the size of a full disk, which an empty slot does not have, so this
    // has to come after it.
    put(slotKey(2, QStringLiteral("total size")), QStringLiteral("0"));
    // The qualification is needed because the class has a connect() of its own, which hides the
    // one of QObject. The timer does not run until that connect() starts it.
    QObject::connect(&ticker_, &ClockTimer::timeout, this, &HyperDeckDemoDriver::advance);
}

HyperDeckDemoDriver::~HyperDeckDemoDriver() = default;

void HyperDeckDemoDriver::report(const RouterDriverEvent &news)
{
    // Events pass through here so that none is sent after disconnect(), not even by a
    // configuration write that comes later. No code here clears finished_, so one driver object
    // serves a single session.
    if (!finished_)
        Q_EMIT event(news);
}

QCoro::Task<> HyperDeckDemoDriver::connect()
{
    report(DriverEvent::Connected{
        deckState(connectionInfo_.name, config_.value(deviceModel), RouterVendor::blackmagicHyperDeck)});
    // The full map sent next already holds what the constructor collected, so the first timer step
    // need not send it again.
    unpublished_.clear();
    report(DriverEvent::ConfigurationChanged{config_});
    ticker_.start();
    co_return;
}

QCoro::Task<> HyperDeckDemoDriver::disconnect()
{
    // Stopping the timer ends the simulation; the flag silences whatever else may still be called.
    ticker_.stop();
    finished_ = true;
    co_return;
}

DriverResult HyperDeckDemoDriver::take(int, int, int)
{
    // A deck has no crosspoints, so this and the next two requests are answered as unsupported
    // without touching any state.
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult HyperDeckDemoDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult HyperDeckDemoDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult HyperDeckDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    // Entries are handled in key order, as QMap sorts them. The first refusal ends the loop, and
    // entries handled before it stay stored and reach the listener with the next report.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key() == command) {
            if (const Outcome done = perform(it.value()); !done)
                co_return done;
        } else if (config_.contains(it.key())) {
            // Any key already in the map is accepted, with its value taken as it is. An unknown
            // key is refused and not created.
            put(it.key(), it.value());
        } else {
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        }
    }
    // Sent even when no value changed. The "refresh" command depends on this, as perform does
    // nothing for it.
    publish();
    co_return {};
}

HyperDeckDemoDriver::Outcome HyperDeckDemoDriver::perform(const QString &text)
{
    const QStringList parts = commandParts(text);
    const QString verb = parts.isEmpty() ? QString() : parts.first();
    // Refresh and remote are handled before the remote check. Otherwise a deck whose remote
    // control is off could neither be read nor have it turned on again.
    if (verb == u"refresh")
        return {};
    if (verb == u"remote") {
        // A bare "remote" turns remote control on; a second word is stored as given, and any word
        // but "true" closes the check below.
        put(QStringLiteral("remote.enabled"), parts.size() > 1 ? parts.at(1) : QStringLiteral("true"));
        return {};
    }
    if (config_.value(QStringLiteral("remote.enabled")) != u"true")
        return std::unexpected(DriverError::protocolError(remoteOff));
    return performGated(verb, parts);
}

// Runs the commands that need remote control. A refusal returns before the state changes, and a
// branch that falls through to the end means success. "identify" is accepted and has no effect.
HyperDeckDemoDriver::Outcome HyperDeckDemoDriver::performGated(const QString &verb, const QStringList &parts)
{
    const auto refuse = [](const QString &sentence) {
        return std::unexpected(DriverError::protocolError(sentence));
    };
    if (verb == u"play") {
        if (clips_.isEmpty())
            return refuse(QStringLiteral("The timeline is empty."));
        // Loop and single clip change just when both are given; a bare "play" keeps the stored
        // choice.
        if (parts.size() == 3) {
            put(QStringLiteral("transport.loop"), parts.at(1));
            put(QStringLiteral("transport.single clip"), parts.at(2));
        }
        set(Transport::play, QStringLiteral("100"));
    } else if (verb == u"stop") {
        set(Transport::stopped, QStringLiteral("0"));
    } else if (verb == u"record") {
        // An unknown slot gives an empty optional, which also differs from mounted, so it is
        // refused like an empty one.
        if (slotStatus(activeSlot()) != HyperDeckConfig::SlotStatus::mounted)
            return refuse(QStringLiteral("No disk in the active slot."));
        set(Transport::record, QStringLiteral("0"));
    } else if (verb == u"preview") {
        // The command toggles: a second "preview" returns the deck to stopped.
        const bool previewing = config_.value(transportStatus) == u"preview";
        set(previewing ? Transport::stopped : Transport::preview, QStringLiteral("0"));
    } else if (verb == u"shuttle") {
        // The speed is in percent of normal, so -200 runs backward at double speed. Zero or an
        // unreadable number stops the deck, since a shuttle that stands still would otherwise
        // count as moving.
        const qint64 speed = numberOr(parts, 0);
        if (speed != 0)
            set(Transport::shuttle, QString::number(speed));
        else
            set(Transport::stopped, QStringLiteral("0"));
    } else if (verb == u"slot") {
        // Without a number slot 1 is meant. The mounted check comes before the write, so the
        // active slot changes only to one with a disk.
        const qint64 slot = numberOr(parts, 1);
        if (slotStatus(slot) != HyperDeckConfig::SlotStatus::mounted)
            return refuse(QStringLiteral("Slot ") + QString::number(slot) + QStringLiteral(" has no disk."));
        put(transportSlot, QString::number(slot));
    } else if (verb == u"identify") {
    } else if (verb == u"reboot") {
        return refuse(QStringLiteral("A demo deck has nothing to reboot."));
    } else if (verb == u"format" && parts.size() == 3 && parts.at(1) == u"confirm") {
        // This test must stand before the plain "format" branch, which would take the confirmation
        // for a new request.
        confirmFormat();
    } else if (verb == u"format") {
        return prepareFormat(parts);
    } else if (verb == u"goto") {
        // A goto without exactly a target and a value is accepted and moves nothing.
        if (parts.size() == 3)
            return seek(parts.at(1), parts.at(2));
    } else {
        return std::unexpected(DriverError::unsupported(QStringLiteral("That command")));
    }
    return {};
}

// First half of a format: it checks and remembers the request but erases nothing. Malformed
// requests are accepted without effect, and a new valid request replaces one still waiting.
HyperDeckDemoDriver::Outcome HyperDeckDemoDriver::prepareFormat(const QStringList &parts)
{
    if (parts.size() < 3)
        return {};
    QStringList pieces = parts.at(2).split(u'/');
    // The first two slashes separate slot, file system and name; later ones belong to the name.
    // "1/exFAT/A/B" splits into four pieces and is joined back to "1", "exFAT" and "A/B".
    while (pieces.size() > 3)
        pieces[2] += u'/' + pieces.takeAt(3);
    // A trailing slash leaves an empty name piece; once it is removed the request counts as having
    // no name.
    pieces.removeAll(QString());
    if (pieces.size() < 2)
        return {};
    const std::optional<qint64> slot = HyperDeckConfig::wholeNumber(pieces.at(0));
    if (!slot)
        return {};
    // Asks just whether the deck has such a slot. The map holds status keys for 1 and 2, so slot 3
    // is refused here.
    if (!slotStatus(*slot))
        return std::unexpected(DriverError::protocolError(QStringLiteral("Slot ") + QString::number(*slot) +
                                                          QStringLiteral(" is not on this deck.")));
    pendingFormat_ =
        PendingFormat{*slot, pieces.at(1), pieces.size() > 2 ? trimSpacesAndTabs(pieces.at(2)) : QString()};
    // A token in the map tells the listener that a format waits for confirmation; confirmFormat
    // empties it again.
    put(formatToken, demoToken);
    return {};
}

void HyperDeckDemoDriver::confirmFormat()
{
    // A confirmation without a prepared format does nothing and still succeeds.
    if (!pendingFormat_)
        return;
    // Taking the request out as it is read means a repeated confirmation can't erase the disk
    // twice.
    const PendingFormat format = *std::exchange(pendingFormat_, std::nullopt);
    put(formatToken, QString());
    const bool active = format.slot == activeSlot();
    // An erased disk is empty: its whole size is free, not the fill it started the demo with.
    if (active) {
        remainingSeconds_ = emptyDiskSeconds;
        // A recording tick works out the remaining time from this start value, so without the
        // reset it would bring back the old fill.
        recordStartRemaining_ = emptyDiskSeconds;
    }
    // The erased disk's own time, whichever slot is active: its free space and its recording
    // time tell of the same empty disk.
    writeSlot(format.slot, mounted, format.name.isEmpty() ? QStringLiteral("Untitled") : format.name,
              emptyDiskSeconds);
    // writeSlot has just worked out the free size from the recording time, which need not come to
    // the disk's full size. Writing it again afterwards makes free and total size equal.
    put(slotKey(format.slot, QStringLiteral("remaining size")), QString::number(totalDiskBytes));
    if (active) {
        // The list and its text are emptied together, and the position goes back to zero because
        // no frame is left to stand on.
        clips_.clear();
        put(clips, QString());
        position_ = 0;
        syncPosition();
    }
    // Where the format stands, as the real deck's session tells it: a success, not a refusal.
    put(formatOutcome,
        QStringLiteral("Slot ") + QString::number(format.slot) + QStringLiteral(" formatted as ") +
            format.filesystem + u'.');
}

// The way to change config_ once it is set up: a direct write would be missing from unpublished_
// and so from the next timer report. A key that does not exist yet is added.
void HyperDeckDemoDriver::put(const QString &key, const QString &value)
{
    const auto found = config_.find(key);
    // An unchanged value is not collected, so a timer step that rewrites a whole slot reports just
    // the fields that differ.
    if (found != config_.end() && *found == value)
        return;
    config_.insert(key, value);
    unpublished_.insert(key, value);
}

// A write or a refresh answers with the whole map, as the deck's own reads do.
void HyperDeckDemoDriver::publish()
{
    // Ties the published clips to the slot that is active now. It has to run before the map is
    // sent.
    put(clipsSlot, config_.value(transportSlot));
    // The whole map includes the changes collected so far, so the next step must not send them
    // again.
    unpublished_.clear();
    report(DriverEvent::ConfigurationChanged{config_});
}

// A step of the simulation tells only what it moved, as the deck's notifications do.
void HyperDeckDemoDriver::publishChanges()
{
    put(clipsSlot, config_.value(transportSlot));
    // Checked after the line above, which may itself add a change. A step that moved nothing sends
    // no event.
    if (unpublished_.isEmpty())
        return;
    // The collected changes are taken out before the event goes out, so a write made by a listener
    // during the event lands in a fresh map and is kept.
    report(DriverEvent::ConfigurationChanged{std::exchange(unpublished_, {})});
}

void HyperDeckDemoDriver::set(Transport state, const QString &speed)
{
    // Must be read before the next line overwrites it, as the choice of the start values depends
    // on what the deck did before.
    const std::optional<Transport> prior = HyperDeckConfig::transport(config_.value(transportStatus));
    put(transportStatus, HyperDeckConfig::word(state));
    put(QStringLiteral("transport.speed"), speed);
    if (!HyperDeckConfig::isMoving(state)) {
        // Without a start time advance() does nothing. The position stays, so a later play goes on
        // from here.
        rollStartedAtMs_.reset();
        return;
    }
    const bool fromStill = !prior || !HyperDeckConfig::isMoving(*prior);
    // Record takes this branch even from a moving deck, because it counts on from recordedFrames_
    // and not from the playback position. A later recording therefore continues the count of the
    // one before.
    if (fromStill || state == Transport::record) {
        recordStartRemaining_ = remainingSeconds_;
        rollStartFrames_ = state == Transport::record ? recordedFrames_ : position_;
    } else {
        rollStartFrames_ = position_;
    }
    // The clock restarts with every new motion. Otherwise a change from play to shuttle would
    // apply the new speed to the time already played at the old one.
    rollStartedAtMs_ = Clock::monotonicMs();
}

qint64 HyperDeckDemoDriver::activeSlot() const
{
    // Falls back to slot 1 when the stored value is not a number.
    return HyperDeckConfig::wholeNumber(config_.value(transportSlot)).value_or(1);
}

std::optional<HyperDeckConfig::SlotStatus> HyperDeckDemoDriver::slotStatus(qint64 slot) const
{
    const QString key = slotKey(slot, QStringLiteral("status"));
    // Tells a slot the deck does not have from one that is empty; the latter has a status key with
    // the word "empty".
    if (!config_.contains(key))
        return std::nullopt;
    return HyperDeckConfig::slotStatus(config_.value(key));
}

// The remaining seconds are the source and the free bytes are derived from them, so the two agree.
// The total size is the same for any slot written here.
void HyperDeckDemoDriver::writeSlot(qint64 slot, const QString &status, const QString &volume,
                                    qint64 remainingSeconds)
{
    put(slotKey(slot, QStringLiteral("slot id")), QString::number(slot));
    put(slotKey(slot, QStringLiteral("status")), status);
    put(slotKey(slot, QStringLiteral("volume name")), volume);
    put(slotKey(slot, QStringLiteral("remaining size")), QString::number(remainingSeconds * bytesPerSecond));
    put(slotKey(slot, QStringLiteral("total size")), QString::number(totalDiskBytes));
    put(slotKey(slot, QStringLiteral("video format")), QStringLiteral("1080p25"));
    put(slotKey(slot, QStringLiteral("recording time")), QString::number(remainingSeconds));
}

void HyperDeckDemoDriver::advance()
{
    const std::optional<Transport> state = HyperDeckConfig::transport(config_.value(transportStatus));
    // The timer keeps running while the deck stands still, and those ticks end here.
    if (!state || !HyperDeckConfig::isMoving(*state) || !rollStartedAtMs_)
        return;
    // Measured from the start of the roll and not added up tick by tick, so a late or missed tick
    // loses no frames. The monotonic clock keeps changes of the system time out of it.
    const double elapsed = double(Clock::monotonicMs() - *rollStartedAtMs_) / 1000.0;
    if (*state == Transport::record)
        advanceRecording(elapsed);
    else
        advancePlayback(elapsed);
}

void HyperDeckDemoDriver::advanceRecording(double elapsed)
{
    // Whole frames and whole seconds only: at 25 frames a second, 2.5 seconds give 62 frames and
    // take 2 seconds off the remaining time.
    recordedFrames_ = rollStartFrames_ + qint64(std::floor(frameRate * elapsed));
    remainingSeconds_ = recordStartRemaining_ - qint64(std::floor(elapsed));
    // A late tick can pass the end of the disk. Clamping to exactly zero is what lets the equality
    // test below catch it.
    if (remainingSeconds_ < 1)
        remainingSeconds_ = 0;
    writeSlot(activeSlot(), mounted, volumeName, remainingSeconds_);
    const QString text = timecode(recordedFrames_, frameRate);
    put(transportTimecode, text);
    put(transportDisplayTimecode, text);
    // The stop is written before publishChanges, so the stopped status and the last timecode go
    // out together.
    if (remainingSeconds_ == 0) {
        set(Transport::stopped, QStringLiteral("0"));
        // No command is waiting for an answer at this point, so the listener hears of the full
        // disk through an event, ahead of the changed values.
        report(DriverEvent::CommandRefused{QStringLiteral("Disk full — recording stopped.")});
    }
    publishChanges();
}

void HyperDeckDemoDriver::advancePlayback(double elapsed)
{
    const qint64 speed =
        HyperDeckConfig::wholeNumber(config_.value(QStringLiteral("transport.speed"))).value_or(100);
    // Truncation cuts toward zero, so both directions behave alike: 1.5 seconds at 25 frames and a
    // speed of -50 give -18.75 and move back 18 frames, where floor would give 19.
    position_ = rollStartFrames_ + qint64(std::trunc(elapsed * frameRate * double(speed) / 100.0));
    const qint64 total = totalFrames();
    // Running backward stops at the first frame, whether or not loop is on.
    if (position_ < 0) {
        position_ = 0;
        set(Transport::stopped, QStringLiteral("0"));
    } else if (position_ >= total) {
        if (config_.value(QStringLiteral("transport.loop")) == u"true") {
            position_ = 0;
            // The start frame and the start time move together with the position. If either kept
            // its old value, the next tick would land past the end again. Frames beyond the end
            // are dropped, not carried into the new round.
            rollStartFrames_ = 0;
            rollStartedAtMs_ = Clock::monotonicMs();
        } else {
            // The last frame is total - 1; the lower bound keeps an empty timeline at 0 and not at
            // -1.
            position_ = std::max<qint64>(total - 1, 0);
            set(Transport::stopped, QStringLiteral("0"));
        }
    }
    // Comes after the limits above, so the map does not show a frame outside the timeline.
    syncPosition();
    publishChanges();
}

// Writes position_ into the map in its different forms. Code that changes position_ has to call
// this, or the reports keep the old place.
void HyperDeckDemoDriver::syncPosition()
{
    put(transportTimeline, QString::number(position_));
    put(transportTimecode, timecode(position_, frameRate));
    qint64 start = 0;
    for (const HyperDeckConfig::Clip &clip : std::as_const(clips_)) {
        const qint64 length = frames(clip.duration, frameRate);
        // The end of a clip is exclusive. With a first clip of 3750 frames, position 3749 is its
        // last frame and position 3750 is frame 0 of the second clip. If no clip covers the
        // position, as with an empty list, the clip id and display timecode keep their former
        // values.
        if (position_ < start + length) {
            put(QStringLiteral("transport.clip id"), QString::number(clip.id));
            put(transportDisplayTimecode, timecode(position_ - start, frameRate));
            return;
        }
        start += length;
    }
}

HyperDeckDemoDriver::Outcome HyperDeckDemoDriver::seek(const QString &target, const QString &value)
{
    // wholeNumber also reads "+1" and "-1" as numbers, so the relative steps must be tested before
    // the branch that takes the value as a clip id. A target or value that fits no branch leaves
    // the position alone and still succeeds.
    const std::optional<qint64> clip = target == u"clip" ? HyperDeckConfig::wholeNumber(value) : std::nullopt;
    if (target == u"timeline" && value == u"start") {
        position_ = 0;
    } else if (target == u"timeline" && value == u"end") {
        position_ = std::max<qint64>(totalFrames() - 1, 0);
    } else if (target == u"clip" && value == u"+1") {
        position_ = startFrameOfClipAfter(position_);
    } else if (target == u"clip" && value == u"-1") {
        position_ = startFrameOfClipBefore(position_);
    } else if (clip) {
        // A deck asked for a clip its timeline does not hold stays where it is and says so.
        const std::optional<qint64> start = startFrameOfClip(*clip);
        if (!start)
            return std::unexpected(DriverError::protocolError(outOfRange));
        position_ = *start;
    }
    // On a rolling deck the next tick would work out the position from the old start and undo the
    // jump, so the roll begins anew at the target.
    if (rollStartedAtMs_) {
        rollStartFrames_ = position_;
        rollStartedAtMs_ = Clock::monotonicMs();
    }
    syncPosition();
    return {};
}

// Valid positions run from 0 to this sum less one. With no clips it is 0, which is why callers
// limit the result of the subtraction.
qint64 HyperDeckDemoDriver::totalFrames() const
{
    qint64 total = 0;
    for (const HyperDeckConfig::Clip &clip : clips_)
        total += frames(clip.duration, frameRate);
    return total;
}

// Adds up the lengths of the clips before the wanted one. With duplicate ids the first match
// counts; an id that is not found gives none, which seek turns into a refusal.
std::optional<qint64> HyperDeckDemoDriver::startFrameOfClip(qint64 id) const
{
    qint64 start = 0;
    for (const HyperDeckConfig::Clip &clip : clips_) {
        if (clip.id == id)
            return start;
        start += frames(clip.duration, frameRate);
    }
    return std::nullopt;
}

qint64 HyperDeckDemoDriver::startFrameOfClipAfter(qint64 position) const
{
    qint64 start = 0;
    for (const HyperDeckConfig::Clip &clip : clips_) {
        // Strictly greater, so a deck on the first frame of a clip goes on to the next one instead
        // of staying. Within the last clip no later start exists, and the result is the last frame
        // of the timeline.
        if (start > position)
            return start;
        start += frames(clip.duration, frameRate);
    }
    return std::max<qint64>(totalFrames() - 1, 0);
}

// Goes to the clip before the current one, not to the start of the current one: from anywhere in
// the third clip to the start of the second. In the first clip, or with no clips, the result is 0.
qint64 HyperDeckDemoDriver::startFrameOfClipBefore(qint64 position) const
{
    qint64 start = 0;
    qint64 previousStart = 0;
    for (const HyperDeckConfig::Clip &clip : clips_) {
        const qint64 length = frames(clip.duration, frameRate);
        if (position < start + length)
            return previousStart;
        previousStart = start;
        start += length;
    }
    // Reached when the position lies past the last clip; previousStart then holds the start of
    // that last clip.
    return previousStart;
}

QString HyperDeckDemoDriver::timecode(qint64 frames, int rate)
{
    // Negative counts are shown as zero, since the divisions and remainders below would print
    // minus signs.
    const qint64 d = std::max<qint64>(frames, 0);
    // The LL factors keep the arithmetic in 64 bits. At 25 frames, 10060 is 402 seconds and 10
    // frames, "00:06:42:10". Hours do not wrap at 24.
    return QString::asprintf("%02lld:%02lld:%02lld:%02lld", d / (rate * 3600LL), (d / (rate * 60LL)) % 60,
                             (d / rate) % 60, d % rate);
}

// The inverse of timecode(): "00:02:30:00" at 25 frames is 150 seconds, 3750 frames.
qint64 HyperDeckDemoDriver::frames(const QString &timecode, int rate)
{
    QList<qint64> numbers;
    for (QStringView part : QStringView(timecode).split(u':', Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = HyperDeckConfig::wholeNumber(part))
            numbers.append(*number);
    }
    // Parts that are not numbers were left out above, so such a text fails this test too. It then
    // counts as 0 frames, and a clip with an unreadable duration takes no room on the timeline.
    if (numbers.size() != 4)
        return 0;
    return ((numbers[0] * 60 + numbers[1]) * 60 + numbers[2]) * rate + numbers[3];
}

#include "moc_HyperDeckDemoDriver.cpp"
