/*
 * Plays a set of recording decks in memory, so that transfers can be watched with no device or
 * network behind them. The constructor seeds the decks, connect announces the device and publishes
 * them, and commands arrive as text through setConfiguration and handle. A command mostly just
 * changes clip states; the timer's tick then moves the clips from queued to active, verifying and
 * verified, and stops once no deck has work. After commands and ticks the whole state is published
 * anew as one settings map. All of it works on decks_ and running_ with no locking, so calls and
 * ticks belong on one thread.
 */
#include "offload/HyperDeckTransportDemoDriver.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "offload/HyperDeckTransferConfig.h"
#include "offload/ReadBack.h"
#include "offload/TransferCommand.h"

#include <QTimeZone>

namespace {

// The speed the snapshot reports for a copying deck; tick moves the clips by bytesPerTick.
constexpr qint64 demoSpeed = 65'000'000;
constexpr std::array<qint64, 7> sizes{4291915584, 408202504, 38552876, 2400776, 1098896, 790472, 96412003};
constexpr std::array<int, 7> daysBackTable{9, 3, 1, 1, 0, 0, 0};
// Put before a clip's name to make its path, both in the snapshot and when a transfer command is
// matched.
const QString mediaFolder = QStringLiteral("/usb/Media/");
const QString destinationPath = QStringLiteral("/media/Stage_B_Raw/HYPERDECK TEST");
const QString serverAddress = QStringLiteral("192.0.2.40");
const QString deckPrefix = QStringLiteral("192.0.2.1");
const QString demoLink = QStringLiteral("Ethernet · eth3 · 10 Gb/s");

QString demoNumber(qint64 value)
{
    return QString::number(value);
}

} // namespace

HyperDeckTransportDemoDriver::HyperDeckTransportDemoDriver(const RouterConnection &connection,
                                                           QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
{
    // Done once here, so the decks exist before connect publishes them and keep their progress
    // across a disconnect.
    seed();
}

HyperDeckTransportDemoDriver::~HyperDeckTransportDemoDriver() = default;

QString HyperDeckTransportDemoDriver::utcStamp(int daysBack, int hour, int minute)
{
    const QDate today = Clock::now().toLocalTime().date();
    // Built as local wall time and then turned into UTC, so that the clip shows at the wanted hour
    // wherever the demo runs.
    const QDateTime local(today.addDays(-daysBack), QTime(hour, minute), Qt::LocalTime);
    // A local time that does not exist gives an empty stamp, which a clip row may carry.
    if (!local.isValid())
        return {};
    return local.toUTC().toString(QStringLiteral("yyyyMMddhhmmss"));
}

void HyperDeckTransportDemoDriver::seed()
{
    const QList<TransferSource> &sources = connectionInfo_.transferSources;
    // Without configured sources ten decks are made up, with the ids "d1" to "d10".
    const int count = sources.isEmpty() ? 10 : int(sources.size());
    for (int p = 0; p < count; ++p) {
        DemoDeck deck;
        deck.id = sources.isEmpty() ? QStringLiteral("d%1").arg(p + 1)
                                    : sources[p].id.toString(QUuid::WithoutBraces).toUpper();
        deck.name = sources.isEmpty() ? QStringLiteral("HYPERDECK %1").arg(p + 1) : sources[p].name;
        if (!sources.isEmpty())
            deck.host = sources[p].host;
        // Between 3 and 24 clips, varied by deck: the first has 3, the second 6, the eighth 3 + 21
        // = 24, and the ninth starts low again with 3 + 24 % 22 = 5.
        const int n = 3 + (3 * p) % 22;
        int sameDay = 0;
        int lastDays = -1;
        for (int k = 0; k < n; ++k) {
            DemoFile file;
            // The running number k + 1 keeps the names within a deck apart, which matters because
            // commands find clips by name or path.
            file.name = QString::asprintf("HYD%d_StageB_26082409%02d_%04d.mp4", p + 1, 41 + k, k + 1);
            // Starts at the second size, so the largest one first turns up at the seventh clip and
            // small decks finish sooner.
            file.size = sizes[(k + 1) % 7];
            file.state = QStringLiteral("listed");
            // Gives some variety from the start: the first clip of each deck is already landed,
            // and decks 2, 5, 8 and so on have a second clip with a third of it copied.
            if (k == 0) {
                file.state = QStringLiteral("already");
            } else if (k == 1 && p % 3 == 1) {
                file.state = QStringLiteral("partial");
                file.done = file.size / 3;
            }
            // Spreads the clips over the seven table entries, oldest first. With 3 clips the
            // indexes are 0, 2 and 4, so they are 9, 1 and 0 days old.
            const int days = daysBackTable[std::min(7 * k / n, 6)];
            // Counts clips of the same day, starting again at 0 when the day changes.
            sameDay = days == lastDays ? sameDay + 1 : 0;
            lastDays = days;
            // From 06:00 in steps of 37 minutes: 06:00, 06:37, 07:14. The fullest day has ten
            // clips and ends at 360 + 333 = 693 minutes, 11:33, so the hour stays valid.
            const int minutes = 360 + 37 * sameDay;
            file.modified = utcStamp(days, minutes / 60, minutes % 60);
            deck.files << file;
        }
        decks_ << deck;
    }
}

QCoro::Task<> HyperDeckTransportDemoDriver::connect()
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = QStringLiteral("HyperDeck Transport");
    state.vendor = connectionInfo_.vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Transfer"), LevelKind::video}};
    // The device is announced before its settings, so a listener has its state when the first
    // snapshot comes.
    Q_EMIT event(DriverEvent::Connected{state});
    publish();
    co_return;
}

QCoro::Task<> HyperDeckTransportDemoDriver::disconnect()
{
    // The ticker is made by the first run, so there may be none yet.
    if (ticker_)
        ticker_->stop();
    Q_EMIT event(DriverEvent::Disconnected{});
    co_return;
}

DriverResult HyperDeckTransportDemoDriver::take(int, int, int)
{
    // Routing, locks and labels are refused with an error and change nothing here.
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult HyperDeckTransportDemoDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult HyperDeckTransportDemoDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult HyperDeckTransportDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    const auto command = settings.constFind(QStringLiteral("xfer.command"));
    // Only this key has an effect. The reply is success for any command, and what came of it shows
    // in the snapshot that handle publishes.
    if (command != settings.cend())
        handle(*command);
    co_return {};
}

HyperDeckTransportDemoDriver::DemoDeck *HyperDeckTransportDemoDriver::deckNamed(const QString &id)
{
    // The pointer leads into decks_ and holds only while that list is not changed; an unknown id
    // gives null.
    for (DemoDeck &deck : decks_) {
        if (deck.id == id)
            return &deck;
    }
    return nullptr;
}

void HyperDeckTransportDemoDriver::forDecks(const std::optional<QString> &id,
                                            const std::function<void(DemoDeck &)> &change)
{
    for (DemoDeck &deck : decks_) {
        // No id means every deck, and an id that matches none changes nothing.
        if (!id || deck.id == *id)
            change(deck);
    }
}

void HyperDeckTransportDemoDriver::handle(const QString &command)
{
    const auto line = TransferCommand::parse(command);
    if (!line) {
        // Text that does not parse changes no clip, but the sender still gets a fresh snapshot.
        publish();
        return;
    }
    const QString &verb = line->verb;
    const std::optional<QString> &id = line->deckID;
    const std::optional<QString> &rest = line->rest;
    // Takes listed clips only, so those already landed, partly copied or finished are not queued
    // by the bulk commands.
    const auto queueListed = [](DemoDeck &deck) {
        for (DemoFile &file : deck.files) {
            if (file.state == u"listed")
                file.state = QStringLiteral("queued");
        }
    };
    if (verb == u"transfer-all") {
        forDecks(std::nullopt, queueListed);
    } else if (verb == u"transfer-deck") {
        // Without this check a missing id would reach forDecks as "every deck".
        if (id)
            forDecks(id, queueListed);
    } else if (verb == u"transfer") {
        if (rest) {
            // The paths arrive as one string joined by the character U+0001.
            const QStringList list = rest->split(QChar(0x0001));
            const QSet<QString> paths(list.begin(), list.end());
            forDecks(id, [&](DemoDeck &deck) {
                for (DemoFile &file : deck.files) {
                    // Queues a named clip whatever its state. Its done count is kept, so a clip
                    // copied to a third goes on from there.
                    if (paths.contains(mediaFolder + file.name) || paths.contains(file.name))
                        file.state = QStringLiteral("queued");
                }
            });
        }
    } else if (verb == u"pause") {
        // Clips keep their states and counts. Resume needs no step of its own: its empty branch
        // falls through to startDraining, which goes on with them.
        stopDraining();
        publish();
        return;
    } else if (verb == u"resume") {
    } else if (verb == u"cancel") {
        stopDraining();
        forDecks(std::nullopt, [](DemoDeck &deck) {
            for (DemoFile &file : deck.files) {
                // Copying is undone back to listed with nothing done; a clip being verified keeps
                // its state and count, and the next run continues it.
                if (file.state == u"queued" || file.state == u"active") {
                    file.state = QStringLiteral("listed");
                    file.done = 0;
                }
            }
        });
        publish();
        return;
    } else if (verb == u"format" || verb == u"format-force") {
        // Needs a deck id. The answer is left in the deck's formatState, so publishing is enough
        // and no run is started.
        if (id)
            format(deckNamed(*id), verb == u"format-force");
        publish();
        return;
    } else if (verb == u"verify" || verb == u"verify-deck") {
        forDecks(id, [](DemoDeck &deck) {
            for (DemoFile &file : deck.files) {
                // A clip proven only by samples may be checked again, while one proven whole is
                // left alone.
                const bool again = file.state == u"already" || file.state == u"done" ||
                    (file.state == u"verified" && file.proof != u"whole");
                if (!again)
                    continue;
                file.state = QStringLiteral("verifying");
                file.checked = 0;
                file.proof.clear();
                // An "already" clip was seeded with done at 0, yet the totals count a verifying
                // clip by its done bytes, so it is set to full here.
                file.done = file.size;
            }
        });
    } else if (verb == u"transfer-again" || verb == u"transfer-again-deck") {
        forDecks(id, [](DemoDeck &deck) {
            for (DemoFile &file : deck.files) {
                // Takes every clip, verified ones too, and clears counts and proof so that nothing
                // of the earlier copy is shown for the new one.
                file.state = QStringLiteral("queued");
                file.done = 0;
                file.checked = 0;
                file.proof.clear();
            }
        });
    } else {
        publish();
        return;
    }
    // Reached even when the command matched no clip; the first tick then finds no work and ends
    // the run.
    startDraining();
}

void HyperDeckTransportDemoDriver::format(DemoDeck *deck, bool force)
{
    if (!deck)
        return;
    const auto unverified = std::count_if(deck->files.begin(), deck->files.end(),
                                          [](const DemoFile &file) { return file.state != u"verified"; });
    // Asked first because an empty list also has no unverified clips and would otherwise pass as
    // ready. Force skips only the test for unverified clips; an empty list and a run in progress
    // still refuse.
    if (deck->files.isEmpty()) {
        deck->formatState = QStringLiteral("there are no clips listed for this deck, so there is nothing "
                                           "this app can vouch for. Press Refresh first.");
    } else if (!force && unverified >= 1) {
        deck->formatState = demoNumber(unverified) +
            (unverified == 1 ? QStringLiteral(" clip is") : QStringLiteral(" clips are")) +
            QStringLiteral(" not verified on the server yet. Transfer them first.");
    } else if (running_) {
        deck->formatState = QStringLiteral("this deck is transferring. Let it finish first.");
    } else {
        // The clips are gone from the deck for good, as seeding happens only in the constructor.
        deck->files.clear();
        deck->formatState = QStringLiteral("done");
    }
}

void HyperDeckTransportDemoDriver::startDraining()
{
    // Set before publishing, so the snapshot says "running" at once and not only after the first
    // tick.
    running_ = true;
    publish();
    // Made once and started again for later runs; a second connection would move every clip twice
    // per timeout.
    if (!ticker_) {
        ticker_ = new ClockTimer(tickMs, ClockTimer::Kind::repeating, this);
        QObject::connect(ticker_, &ClockTimer::timeout, this, &HyperDeckTransportDemoDriver::tick);
    }
    ticker_->start();
}

void HyperDeckTransportDemoDriver::stopDraining()
{
    // Does not publish, so each caller does that after its own changes.
    running_ = false;
    if (ticker_)
        ticker_->stop();
}

void HyperDeckTransportDemoDriver::tick()
{
    // Keeps a timeout that comes after a stop from moving anything.
    if (!running_)
        return;
    bool moved = false;
    // Every deck takes one step per tick, so decks run side by side while each works on one clip
    // at a time.
    for (DemoDeck &deck : decks_) {
        const auto first = [&](QStringView state) {
            return std::find_if(deck.files.begin(), deck.files.end(),
                                [&](const DemoFile &file) { return file.state == state; });
        };
        // Verifying comes before active and active before queued, so a clip is finished before the
        // next one of its deck starts.
        if (auto verifying = first(u"verifying"); verifying != deck.files.end()) {
            // The amount to read back for a clip of this size; the count is held to it so progress
            // cannot pass the end.
            const qint64 extent = ReadBack::checkShare(verifying->size);
            verifying->checked += bytesPerTick;
            if (verifying->checked >= extent) {
                verifying->checked = extent;
                verifying->state = QStringLiteral("verified");
                verifying->proof =
                    ReadBack::isWhole(verifying->size) ? QStringLiteral("whole") : QStringLiteral("sampled");
            }
        } else if (auto active = first(u"active"); active != deck.files.end()) {
            active->done += bytesPerTick;
            // The last step usually overshoots, so done is set back to the exact size before the
            // check starts from 0.
            if (active->done >= active->size) {
                active->done = active->size;
                active->state = QStringLiteral("verifying");
                active->checked = 0;
            }
        } else if (auto queued = first(u"queued"); queued != deck.files.end()) {
            // Only the state changes in this tick; the first bytes move in the next one.
            queued->state = QStringLiteral("active");
        } else {
            continue;
        }
        moved = true;
    }
    // The tick that verifies the last clip still counts as movement, so the run ends one tick
    // later. Publishing comes after the stop, so the final snapshot says "idle".
    if (!moved)
        stopDraining();
    publish();
}

void HyperDeckTransportDemoDriver::publish()
{
    // Sends the full map each time, so a listener never has to merge changes.
    Q_EMIT event(DriverEvent::ConfigurationChanged{snapshot()});
}

QMap<QString, QString> HyperDeckTransportDemoDriver::snapshot() const
{
    using namespace HyperDeckTransferConfig;
    QMap<QString, QString> map;
    QList<DeckRow> deckRows;
    for (const DemoDeck &deck : decks_)
        deckRows << DeckRow{deck.id, deck.name, deck.host};
    map.insert(QStringLiteral("xfer.decks"), encodeDecks(deckRows));

    qint64 bytesTotal = 0, bytesDone = 0, filesTotal = 0, filesDone = 0, checkTotal = 0, checkDone = 0,
           active = 0;
    for (const DemoDeck &deck : decks_) {
        const auto has = [&](QStringView state) {
            return std::any_of(deck.files.begin(), deck.files.end(),
                               [&](const DemoFile &file) { return file.state == state; });
        };
        const bool copying = has(u"active");
        map.insert(deckKey(deck.id, u".status"),
                   deck.files.isEmpty() ? QStringLiteral("no clips")
                                        : demoNumber(deck.files.size()) + " clips");
        map.insert(deckKey(deck.id, u".format"), deck.formatState);
        map.insert(deckKey(deck.id, u".folder"),
                   destinationPath + u'/' + deck.name + QStringLiteral(" (") + deckPrefix + deck.id.right(1) +
                       u')');
        map.insert(deckKey(deck.id, u".speed"), copying ? demoNumber(demoSpeed) : QStringLiteral("0"));
        map.insert(deckSpeedLong(deck.id), copying ? demoNumber(demoSpeed) : QStringLiteral("0"));
        map.insert(deckKey(deck.id, u".idle"),
                   copying || has(u"verifying") ? QStringLiteral("0") : QString());
        QString checking;
        QList<ClipRow> rows;
        for (const DemoFile &file : deck.files) {
            const qint64 extent = ReadBack::checkShare(file.size);
            // Only the first verifying clip is reported, as bytes checked, bytes to check and
            // speed joined by tabs; the text stays empty when there is none.
            if (checking.isEmpty() && file.state == u"verifying")
                checking =
                    demoNumber(file.checked) + u'\t' + demoNumber(extent) + u'\t' + demoNumber(demoSpeed);
            // Filled by position in the order of ClipRow, where landedAs comes before path; the
            // empty string is landedAs.
            rows << ClipRow{file.name,
                            file.size,
                            file.state,
                            file.done,
                            file.modified,
                            QString(),
                            mediaFolder + file.name,
                            file.proof};
            const bool inFlight =
                file.state == u"queued" || file.state == u"active" || file.state == u"verifying";
            const bool finished = file.state == u"done" || file.state == u"verified";
            // The totals cover only clips a command has set going: listed, already and partial
            // ones are left out.
            if (!inFlight && !finished)
                continue;
            bytesTotal += file.size;
            filesTotal += 1;
            // A clip on its way counts what is copied so far, a finished one its full size.
            bytesDone += inFlight ? file.done : file.size;
            filesDone += finished ? 1 : 0;
            active += file.state == u"active" ? 1 : 0;
            // A clip in state "done" has no check ahead and adds none. The others add their share
            // here, and once all are verified the amount checked equals this total.
            if (file.state != u"done")
                checkTotal += extent;
            if (file.state == u"verified")
                checkDone += extent;
            if (file.state == u"verifying")
                checkDone += std::min(extent, file.checked);
        }
        map.insert(deckChecking(deck.id), checking);
        map.insert(deckKey(deck.id, u".clips"), encodeRows(rows));
    }
    // A deck has at most one active clip, so two copying decks give 2 × 65,000,000 = 130,000,000.
    // While paused it is 0, even with clips still marked active.
    const qint64 speed = running_ ? demoSpeed * active : 0;
    map.insert(QStringLiteral("xfer.state"), running_ ? QStringLiteral("running") : QStringLiteral("idle"));
    map.insert(QStringLiteral("xfer.bytes total"), demoNumber(bytesTotal));
    map.insert(QStringLiteral("xfer.bytes done"), demoNumber(bytesDone));
    map.insert(QStringLiteral("xfer.files total"), demoNumber(filesTotal));
    map.insert(QStringLiteral("xfer.files done"), demoNumber(filesDone));
    map.insert(QStringLiteral("xfer.run files done"), demoNumber(filesDone));
    map.insert(QStringLiteral("xfer.check total"), demoNumber(checkTotal));
    map.insert(QStringLiteral("xfer.check done"), demoNumber(checkDone));
    map.insert(QStringLiteral("xfer.speed"), demoNumber(speed));
    map.insert(QStringLiteral("xfer.speed.long"), demoNumber(speed));
    // From here on the values are fixed and do not follow the run; the free space, for one, does
    // not shrink as clips land.
    map.insert(QStringLiteral("xfer.destination status"), QStringLiteral("reachable"));
    map.insert(QStringLiteral("xfer.destination path"), destinationPath);
    map.insert(QStringLiteral("xfer.destination free"), QStringLiteral("2400000000000"));
    map.insert(QStringLiteral("xfer.destination total"), QStringLiteral("8000000000000"));
    map.insert(QStringLiteral("xfer.server url"),
               QStringLiteral("smb://") + serverAddress + "/Stage_B_Raw/HYPERDECK TEST");
    map.insert(QStringLiteral("xfer.server kind"), QStringLiteral("Network share (SMB)"));
    map.insert(QStringLiteral("xfer.server host"), serverAddress);
    map.insert(QStringLiteral("xfer.server mountable"), QStringLiteral("true"));
    map.insert(QStringLiteral("xfer.server mount"), QStringLiteral("/media/Stage_B_Raw"));
    map.insert(QStringLiteral("xfer.deck link"), demoLink);
    map.insert(QStringLiteral("xfer.server link"), demoLink);
    map.insert(QStringLiteral("xfer.server link bits"), QStringLiteral("10000000000"));
    map.insert(QStringLiteral("xfer.deck link bits"), QStringLiteral("10000000000"));
    map.insert(QStringLiteral("xfer.link warning"), QString());
    return map;
}

#include "moc_HyperDeckTransportDemoDriver.cpp"
