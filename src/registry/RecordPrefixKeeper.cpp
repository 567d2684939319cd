#include "registry/RecordPrefixKeeper.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/Preferences.h"
#include "drivers/deck/RecordPrefixWatch.h"
#include "registry/ConnectionStore.h"
#include "registry/DeckRack.h"
#include "registry/RecordPrefixFill.h"
#include "routelog/ActivityLog.h"

namespace {

const QString prefixKey = QStringLiteral("config.record prefix");
const QString timestampKey = QStringLiteral("config.append timestamp");
const QString transportStatusKey = QStringLiteral("transport.status");

const QString timestampOffLine = QStringLiteral(
    "\nIts own “Add time to filename” was switched off, because this name already carries the date.");

bool isRecording(const QMap<QString, QString> &settings)
{
    return settings.value(transportStatusKey) == QStringLiteral("record");
}

// Switches the deck's own time stamp off when it is on; true when it did.
bool switchTimestampOff(RouterController &deck, const QMap<QString, QString> &settings)
{
    if (settings.value(timestampKey) != QStringLiteral("true"))
        return false;
    deck.setDeviceSetting(timestampKey, QStringLiteral("false"));
    return true;
}

void noteRename(const RouterConnection &entry, const QString &subject, const QString &reason, QString detail,
                bool timestampOff)
{
    if (timestampOff)
        detail += timestampOffLine;
    ActivityLog::shared().note(ActivityLogEntry::Kind::deckRenamed, entry.name, entry.host, subject,
                               std::nullopt, reason, detail);
}

QString prefixWas(const QString &current)
{
    return QStringLiteral("Its filename prefix was ") + current + u'.';
}

QString renameReason(const QString &current)
{
    return current.isEmpty() ? QStringLiteral("It had no filename prefix.")
                             : QStringLiteral("Its filename prefix was ") + current + u'.';
}

const RouterConnection *findConnection(const QList<RouterConnection> &connections, const QUuid &id)
{
    for (const RouterConnection &entry : connections) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

RecordPrefixKeeper::RecordPrefixKeeper(ConnectionStore &store, const DeckRack &decks)
    : store_(store)
    , decks_(decks)
{ }

RecordPrefixKeeper::~RecordPrefixKeeper() = default;

void RecordPrefixKeeper::startRollover()
{
    rollover_ = std::make_unique<ClockTimer>(0, ClockTimer::Kind::singleShot);
    ClockTimer *task = rollover_.get();
    QObject::connect(task, &ClockTimer::timeout, this, [this, task] {
        rollToToday(Clock::now());
        task->start(rolloverMs);
    });
    task->start();
}

void RecordPrefixKeeper::rollToToday(const QDateTime &now)
{
    const QList<RouterConnection> entries = store_.connections();
    for (const RouterConnection &entry : entries) {
        if (entry.vendor == RouterVendor::blackmagicHyperDeck)
            reconcile(entry.id, now);
    }
}

void RecordPrefixKeeper::prefixReported(const QUuid &id)
{
    if (!Preferences::autoNameDecks())
        return;
    auto task = std::make_unique<ClockTimer>(settleMs, ClockTimer::Kind::singleShot);
    QObject::connect(task.get(), &ClockTimer::timeout, this, [this, id] {
        if (auto found = reportSettling_.find(id); found != reportSettling_.end()) {
            found->second.release()->deleteLater();
            reportSettling_.erase(found);
        }
        reconcile(id, Clock::now());
    });
    task->start();
    reportSettling_[id] = std::move(task);
}

bool RecordPrefixKeeper::owns(const QString &prefix, const QUuid &id) const
{
    const RouterConnection *entry = findConnection(store_.connections(), id);
    if (!entry)
        return false;
    if (!entry->namedPrefix.isEmpty() && entry->namedPrefix == prefix)
        return true;
    if (const auto before = prefixBeforeWrite_.constFind(id);
        before != prefixBeforeWrite_.cend() && *before == prefix)
        return true;
    if (RecordPrefixFill::wouldHaveWritten(prefix, decks_.deckNumber(*entry), entry->position))
        return true;
    const QString tag = RecordPrefixFill::corroboratedTag(rackPrefixes(*entry, true), 2);
    return RecordPrefixFill::unitNumber(prefix, tag).has_value();
}

QStringList RecordPrefixKeeper::rackPrefixes(const RouterConnection &record, bool excludingItself) const
{
    const std::optional<DeviceGroup> rack = decks_.rackOf(record.id);
    if (!rack)
        return {};
    QStringList prefixes;
    for (const QUuid &id : rack->memberIDs) {
        const RouterConnection *member = findConnection(store_.connections(), id);
        if ((excludingItself && id == record.id) || !member)
            continue;
        const RouterController *deck = store_.existingController(id);
        if (deck && deck->deviceConfig().raw.contains(prefixKey))
            prefixes.append(deck->deviceConfig().raw.value(prefixKey));
        else if (!member->namedPrefix.isEmpty())
            prefixes.append(member->namedPrefix);
    }
    return prefixes;
}

void RecordPrefixKeeper::reconcile(const QUuid &id, const QDateTime &now)
{
    const RouterConnection *listed = findConnection(store_.connections(), id);
    if (!listed || listed->vendor != RouterVendor::blackmagicHyperDeck)
        return;
    const RouterConnection entry = *listed;
    RouterController *deck = store_.existingController(id);
    if (!deck || !deck->isConnected())
        return;
    const QMap<QString, QString> settings = deck->deviceConfig().raw;
    if (settings.isEmpty() || !settings.contains(prefixKey))
        return;
    const QString current = settings.value(prefixKey);
    const bool own = owns(current, id);
    const std::optional<QString> wanted = own ? std::nullopt : decks_.automaticName(entry, current, now);
    if (!own && !wanted)
        return;
    if (heldForIdentity(entry, current))
        return;
    if (own)
        reconcileOwnName(entry, *deck, current, now);
    else
        reconcileAutomatically(entry, *deck, current, *wanted);
}

bool RecordPrefixKeeper::heldForIdentity(const RouterConnection &entry, const QString &current)
{
    const IdentityState identity = store_.identityState(entry);
    if (!identity.isMismatch()) {
        heldForIdentity_.remove(entry.id);
        return false;
    }
    const std::optional<ObservedHardware> observed = store_.observedIdentity(entry.id);
    const QString unit = observed ? observed->hardwareID : QString();
    if (const auto held = heldForIdentity_.constFind(entry.id);
        held != heldForIdentity_.cend() && *held == unit)
        return true;
    heldForIdentity_.insert(entry.id, unit);
    ActivityLog::shared().note(
        ActivityLogEntry::Kind::deckHeld, entry.name, entry.host, current, std::nullopt,
        identity.mismatchSentence().value_or(QStringLiteral("A different unit is answering")) +
            QStringLiteral(". Its filename prefix was left as it is: this entry’s number and position belong "
                           "to another deck."),
        QStringLiteral("Follow the Units, or confirm this entry against the deck answering now, and its name "
                       "is kept up to date again."));
    return true;
}

bool RecordPrefixKeeper::alreadyLogged(const QUuid &id, const QString &prefix) const
{
    const auto logged = lastLoggedPrefix_.constFind(id);
    return logged != lastLoggedPrefix_.cend() && *logged == prefix;
}

void RecordPrefixKeeper::reconcileAutomatically(const RouterConnection &entry, RouterController &deck,
                                                const QString &current, const QString &wanted)
{
    const QMap<QString, QString> settings = deck.deviceConfig().raw;
    if (isRecording(settings))
        return; // a later check does the work once the take stops
    lastWarnedPrefix_.remove(entry.id);
    prefixBeforeWrite_.remove(entry.id);
    deck.setDeviceSetting(prefixKey, wanted);
    const bool timestampOff = switchTimestampOff(deck, settings);
    store_.noteNamedPrefix(wanted, entry.id);
    if (alreadyLogged(entry.id, wanted))
        return;
    lastLoggedPrefix_.insert(entry.id, wanted);
    noteRename(
        entry, wanted, prefixWas(current),
        QStringLiteral("Named by this app because Name HyperDeck files automatically is on: the prefix’s "
                       "letters, today’s date, the deck’s number and its position."),
        timestampOff);
}

void RecordPrefixKeeper::reconcileOwnName(const RouterConnection &entry, RouterController &deck,
                                          const QString &current, const QDateTime &now)
{
    const QMap<QString, QString> settings = deck.deviceConfig().raw;
    const std::optional<qint64> number = decks_.deckNumber(entry);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QString candidate;
    if (number) {
        candidate = RecordPrefixFill::rebuilt(current, *number, now, entry.position, zone).value_or(current);
    } else {
        const QString base = RecordPrefixFill::rolledOver(current, now, zone).value_or(current);
        candidate = RecordPrefixFill::withPosition(base, entry.position).value_or(base);
    }
    if (candidate == current) {
        store_.noteNamedPrefix(current, entry.id);
        lastWarnedPrefix_.remove(entry.id);
        return;
    }
    if (isRecording(settings)) {
        if (candidate == RecordPrefixFill::rolledOver(current, now, zone))
            return; // only the date differs: the new day is taken up after the take
        if (lastWarnedPrefix_.contains(entry.id) && lastWarnedPrefix_.value(entry.id) == current)
            return;
        lastWarnedPrefix_.insert(entry.id, current);
        const RecordPrefixWatch::Warning warning = RecordPrefixWatch::warning(current, candidate);
        ActivityLog::shared().note(ActivityLogEntry::Kind::deckProblem, entry.name, entry.host, current,
                                   std::nullopt, warning.reason, warning.detail);
        return;
    }
    lastWarnedPrefix_.remove(entry.id);
    prefixBeforeWrite_.insert(entry.id, current);
    deck.setDeviceSetting(prefixKey, candidate);
    const bool timestampOff = entry.namedPrefix.isEmpty() && switchTimestampOff(deck, settings);
    if (!alreadyLogged(entry.id, candidate)) {
        lastLoggedPrefix_.insert(entry.id, candidate);
        noteRename(entry, candidate, prefixWas(current),
                   QStringLiteral("Named by this app for deck ") +
                       (number ? QString::number(*number) : QStringLiteral("?")) +
                       QStringLiteral(", today’s date and its position."),
                   timestampOff);
    }
    store_.noteNamedPrefix(candidate, entry.id);
}

void RecordPrefixKeeper::adoptRecognised(const QUuid &id)
{
    const RouterConnection *entry = findConnection(store_.connections(), id);
    RouterController *deck = store_.existingController(id);
    if (!entry || entry->vendor != RouterVendor::blackmagicHyperDeck || !deck || !deck->isConnected())
        return;
    const QString current = deck->deviceConfig().raw.value(prefixKey);
    if (!current.isEmpty() && owns(current, id))
        store_.noteNamedPrefix(current, id);
}

void RecordPrefixKeeper::followPosition(const QUuid &id)
{
    positionSyncPending_.insert(id);
    if (!positionSync_) {
        positionSync_ = std::make_unique<ClockTimer>(settleMs, ClockTimer::Kind::singleShot);
        QObject::connect(positionSync_.get(), &ClockTimer::timeout, this, [this] {
            const QSet<QUuid> pending = std::exchange(positionSyncPending_, {});
            for (const QUuid &deck : pending) {
                positionUndoOpen_.remove(deck);
                reconcile(deck, Clock::now());
            }
        });
    }
    positionSync_->start();
}

bool RecordPrefixKeeper::opensPositionUndo(const QUuid &id)
{
    if (positionUndoOpen_.contains(id))
        return false;
    positionUndoOpen_.insert(id);
    return true;
}

void RecordPrefixKeeper::closePositionUndo(const QUuid &id)
{
    positionUndoOpen_.remove(id);
}

void RecordPrefixKeeper::nameRackMember(const RouterConnection &entry, RouterController &deck,
                                        const QString &letters, qint64 number, const QDateTime &now)
{
    const QMap<QString, QString> settings = deck.deviceConfig().raw;
    const QString current = settings.value(prefixKey);
    QStringList fields;
    const QString tag = RecordPrefixFill::tag(letters.isEmpty() ? current : letters);
    if (!tag.isEmpty())
        fields.append(tag);
    fields << RecordPrefixFill::stamp(now, QTimeZone::systemTimeZone()) << QString::number(number);
    const QString position = RecordPrefixFill::fileSafe(entry.position);
    if (!position.isEmpty())
        fields.append(position);
    const QString wanted = fields.join(u'_');

    const bool renamed = wanted != current;
    if (renamed) {
        if (owns(current, entry.id))
            prefixBeforeWrite_.insert(entry.id, current);
        else
            prefixBeforeWrite_.remove(entry.id);
        deck.setDeviceSetting(prefixKey, wanted);
    }
    store_.noteNamedPrefix(wanted, entry.id);
    const bool timestampOff = settings.value(timestampKey) == QStringLiteral("true");
    if (timestampOff)
        deck.setDeviceSetting(timestampKey, QStringLiteral("false"));
    if (!renamed && !timestampOff)
        return;
    lastLoggedPrefix_.insert(entry.id, wanted);
    noteRename(entry, wanted, renameReason(current),
               QStringLiteral("Named with the rest of the rack: the rack’s letters, today’s date, the deck’s "
                              "number and its position."),
               timestampOff);
}

#include "moc_RecordPrefixKeeper.cpp"
