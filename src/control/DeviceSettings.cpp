#include "control/DeviceSettings.h"

#include "control/LiveReadout.h"
#include "control/ReportBounds.h"
#include "control/RouterController.h"
#include "control/SessionAnswer.h"
#include "core/Clock.h"
#include "core/RouterDriver.h"
#include "core/RunDetached.h"

#include <QSet>

namespace {

// Applied the moment they arrive: a switcher's selected mix-effect block steers which controls
// every view shows.
const QSet<QString> &immediateKeys()
{
    static const QSet<QString> keys{QStringLiteral("me.selected")};
    return keys;
}

// Readings that change many times a second while a deck runs; they live in the live readout.
const QSet<QString> &volatileKeys()
{
    static const QSet<QString> keys{QStringLiteral("transport.display timecode"),
                                    QStringLiteral("transport.timecode"),
                                    QStringLiteral("transport.timeline")};
    return keys;
}

const QString displayTimecodeKey = QStringLiteral("transport.display timecode");
const QString transportStatusKey = QStringLiteral("transport.status");
const QString commandKey = QStringLiteral("command");

// The one-entry map every write sends; built outside the coroutines, whose braced
// initialisers this compiler mishandles.
QMap<QString, QString> oneSetting(const QString &key, const QString &value)
{
    QMap<QString, QString> settings;
    settings.insert(key, value);
    return settings;
}

} // namespace

DeviceSettings::DeviceSettings(RouterController &controller, Session session)
    : controller_(controller)
    , session_(std::move(session))
    , bound_(ReportBounds::settingsFor(controller.connection()))
    , held_(bound_.keys, bound_.chars)
    , flush_(configFlushMs, ClockTimer::Kind::singleShot)
    , readout_(new LiveReadout(this))
    , identifyStopper_(identifyMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&flush_, &ClockTimer::timeout, this, &DeviceSettings::flush);
    QObject::connect(&identifyStopper_, &ClockTimer::timeout, this, [this] {
        if (isIdentifying())
            identify(false);
    });
}

DeviceSettings::~DeviceSettings() = default;

bool DeviceSettings::refuseWithoutDriver()
{
    if (session_.driver())
        return false;
    session_.failed(DriverError::notConnected().text());
    return true;
}

std::optional<QString> DeviceSettings::reported(const QString &key) const
{
    const auto it = reported_.constFind(key);
    return it == reported_.cend() ? std::nullopt : std::optional<QString>(*it);
}

void DeviceSettings::clear()
{
    reported_.clear();
    held_.clear();
    if (deviceConfig_.raw.isEmpty())
        return;
    deviceConfig_.raw.clear();
    session_.changed();
}

void DeviceSettings::forget(const QStringList &keys)
{
    bool shown = false;
    for (const QString &key : keys) {
        held_.remove(key);
        reported_.remove(key);
        pending_.remove(key);
        shown = deviceConfig_.raw.remove(key) > 0 || shown;
        if (key.contains(QLatin1Char('/')))
            mergeTeranex(key, std::nullopt);
    }
    if (shown)
        session_.changed();
}

void DeviceSettings::discardBuffered()
{
    flush_.stop();
    if (!pending_.isEmpty()) {
        pending_.clear();
        session_.changed();
    }
    // Views keep the readout they were given until the controller's queued `changed` tells them
    // of the new one, so the old one goes only after that has been delivered.
    LiveReadout *retired = std::exchange(readout_, new LiveReadout(this));
    session_.changed();
    QMetaObject::invokeMethod(retired, &QObject::deleteLater, Qt::QueuedConnection);
}

// The part of a report that fits the settings bounds, each of its keys noted as reported now;
// the keys that made room go from every map here.
QMap<QString, QString> DeviceSettings::admit(const QMap<QString, QString> &changes)
{
    QMap<QString, QString> admitted;
    qsizetype tooLong = 0;
    qsizetype crowded = 0;
    QStringList evicted;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const qsizetype chars = it.key().size() + it.value().size();
        if (chars > bound_.chars) {
            ++tooLong;
            continue;
        }
        if (admitted.size() >= bound_.keys) {
            ++crowded;
            continue;
        }
        admitted.insert(it.key(), it.value());
        evicted += held_.note(it.key(), chars);
    }
    for (const QString &key : std::as_const(evicted)) {
        // A key of this same report can make room only for a later one of it.
        admitted.remove(key);
        drop(key);
    }
    if (session_.dropped) {
        // Each way a setting went is told as what happened to it: refused, or made room.
        const std::pair<ReportBounds::Kind, qsizetype> counts[] = {
            {ReportBounds::Kind::longSettings, tooLong},
            {ReportBounds::Kind::crowdedReports, crowded},
            {ReportBounds::Kind::settings, evicted.size()}};
        for (const auto &[kind, count] : counts)
            if (count > 0)
                session_.dropped(kind, count);
    }
    return admitted;
}

void DeviceSettings::drop(const QString &key)
{
    reported_.remove(key);
    pending_.remove(key);
    if (deviceConfig_.raw.remove(key) > 0)
        session_.changed();
    if (teranexConfig_.values.contains(key))
        mergeTeranex(key, std::nullopt);
}

void DeviceSettings::apply(const QMap<QString, QString> &report)
{
    const QMap<QString, QString> changes = admit(report);
    // One key at a time: inserting a whole map copies it and merges every known key into the
    // copy, which a deck reporting a few keys many times a second pays for each time.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        reported_.insert(it.key(), it.value());
    const auto uniqueID = changes.constFind(QStringLiteral("device.unique id"));
    if (uniqueID != changes.cend()) {
        if (const std::optional<QString> key =
                RouterVendors::namespacedID(controller_.connection().vendor, *uniqueID)) {
            const QString name = changes.value(QStringLiteral("device.name")).trimmed();
            if (controller_.onHardwareIdentified)
                controller_.onHardwareIdentified(
                    *key, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
        }
    }
    const QString prefixKey = QStringLiteral("config.record prefix");
    const auto prefix = changes.constFind(prefixKey);
    if (prefix != changes.cend()) {
        const auto buffered = pending_.constFind(prefixKey);
        const std::optional<QString> shown = buffered != pending_.cend() ? std::optional<QString>(*buffered)
            : deviceConfig_.raw.contains(prefixKey)
            ? std::optional<QString>(deviceConfig_.raw.value(prefixKey))
            : std::nullopt;
        if (shown != *prefix && controller_.onRecordPrefixReported)
            controller_.onRecordPrefixReported();
    }
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!immediateKeys().contains(it.key()))
            continue;
        pending_.remove(it.key());
        write(it.key(), it.value());
    }
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (immediateKeys().contains(it.key()))
            continue;
        std::optional<QString> reference;
        if (const auto buffered = pending_.constFind(it.key()); buffered != pending_.cend())
            reference = *buffered;
        else if (volatileKeys().contains(it.key()) && readout_->raw().contains(it.key()))
            reference = readout_->raw().value(it.key());
        else if (!volatileKeys().contains(it.key()) && deviceConfig_.raw.contains(it.key()))
            reference = deviceConfig_.raw.value(it.key());
        if (reference != it.value())
            pending_.insert(it.key(), it.value());
    }
    if (!pending_.isEmpty())
        scheduleFlush();
}

void DeviceSettings::scheduleFlush()
{
    // Values buffered while a flush is scheduled join it; they never postpone it.
    if (!flush_.isActive())
        flush_.start();
}

void DeviceSettings::flush()
{
    if (pending_.isEmpty())
        return;
    QMap<QString, QString> batch = std::exchange(pending_, {});
    std::optional<QString> timecode;
    for (const QString &key : volatileKeys()) {
        const auto it = batch.constFind(key);
        if (it == batch.cend())
            continue;
        readout_->setRaw(key, *it);
        if (key == displayTimecodeKey)
            timecode = *it;
        batch.erase(it);
    }
    if (timecode)
        readout_->setTimecode(*timecode);
    QMap<QString, QString> changes;
    for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
        const auto shown = deviceConfig_.raw.constFind(it.key());
        if (shown == deviceConfig_.raw.cend() || *shown != it.value())
            changes.insert(it.key(), it.value());
    }
    if (changes.isEmpty())
        return;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        deviceConfig_.raw.insert(it.key(), it.value());
    session_.changed();
    if (const auto status = changes.constFind(transportStatusKey); status != changes.cend())
        session_.report(ControllerReport::Transport{*status});
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        mergeTeranex(it.key(), it.value());
}

void DeviceSettings::write(const QString &key, const std::optional<QString> &value)
{
    const auto it = deviceConfig_.raw.constFind(key);
    const std::optional<QString> shown =
        it == deviceConfig_.raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (shown == value)
        return;
    if (value)
        deviceConfig_.raw.insert(key, *value);
    else
        deviceConfig_.raw.remove(key);
    session_.changed();
}

// Keys of the form block "/" field are also kept per block for the converter panel.
void DeviceSettings::mergeTeranex(const QString &key, const std::optional<QString> &value)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    // The texts the settings map holds are shared, not copied: a converter's pairs are held once.
    if (value)
        teranexConfig_.set(key, *value);
    else
        teranexConfig_.values.remove(key);
    session_.changed();
}

void DeviceSettings::setDeviceSetting(const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    const auto it = deviceConfig_.raw.constFind(key);
    const std::optional<QString> prior =
        it == deviceConfig_.raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (pending_.remove(key) > 0)
        session_.changed();
    write(key, value);
    runDetached(sendSetting(session_.driver(), key, value, prior, false));
}

void DeviceSettings::setTeranexValue(const QString &block, const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    const QString fullKey = block + QLatin1Char('/') + key;
    const auto it = teranexConfig_.values.constFind(fullKey);
    const std::optional<QString> prior =
        it == teranexConfig_.values.cend() ? std::nullopt : std::optional<QString>(*it);
    mergeTeranex(fullKey, value);
    if (pending_.remove(fullKey) > 0)
        session_.changed();
    write(fullKey, value);
    runDetached(sendSetting(session_.driver(), fullKey, value, prior, true));
}

QCoro::Task<> DeviceSettings::sendSetting(DriverPtr driver, QString key, QString value,
                                          std::optional<QString> prior, bool teranex)
{
    const QPointer<DeviceSettings> self(this);
    const CancelToken session = session_.token();
    DriverResult answer = driver->setConfiguration(oneSetting(key, value));
    const auto result = co_await answerWithin(session, std::move(driver), std::move(answer));
    if (result || !self || session.isCancelled())
        co_return;
    // Only while the map still shows the refused value: a later write of the key that the device
    // accepted, or the device's own report, stays.
    if (deviceConfig_.raw.value(key) == value && deviceConfig_.raw.contains(key)) {
        write(key, prior);
        if (teranex)
            mergeTeranex(key, prior);
    }
    session_.failed(result.error().text());
}

void DeviceSettings::sendDeviceCommand(const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    runDetached(sendCommand(session_.driver(), key, value));
}

QCoro::Task<> DeviceSettings::sendCommand(DriverPtr driver, QString key, QString value)
{
    const QPointer<DeviceSettings> self(this);
    const CancelToken session = session_.token();
    DriverResult answer = driver->setConfiguration(oneSetting(key, value));
    const auto result = co_await answerWithin(session, std::move(driver), std::move(answer));
    if (!result && self && !session.isCancelled())
        session_.failed(result.error().text());
}

void DeviceSettings::identify(bool on)
{
    if (!on) {
        identifyStopper_.stop();
        if (identifyAskedAt_) {
            identifyAskedAt_.reset();
            session_.changed();
        }
        identifyStopOwed_ = false;
        sendIdentifyStop();
        return;
    }
    if (controller_.deviceKind() != DeviceKind::deck)
        return;
    const std::optional<RouterVendor> deciding = controller_.connection().vendor == RouterVendor::simulator
        ? controller_.connection().simulates
        : std::optional<RouterVendor>(controller_.connection().vendor);
    if (!deciding || *deciding == RouterVendor::ajaKiPro)
        return;
    // Refused without a session, leaving everything as it was: nothing blinks, so nothing shows.
    if (refuseWithoutDriver())
        return;
    identifyStopper_.stop();
    identifyStopOwed_ = false;
    setDeviceSetting(commandKey, QStringLiteral("identify:true"));
    identifyAskedAt_ = Clock::now();
    session_.changed();
    identifyStopper_.start();
}

void DeviceSettings::stopIdentifyForDisconnect()
{
    if (isIdentifying())
        identify(false);
    identifyStopOwed_ = false;
}

void DeviceSettings::sendIdentifyStop()
{
    const DriverPtr driver = session_.driver();
    if (!driver)
        return;
    runDetached([](DriverPtr held, QMap<QString, QString> stop) -> QCoro::Task<> {
        co_await held->setConfiguration(stop);
    }(driver, oneSetting(commandKey, QStringLiteral("identify:false"))));
}

void DeviceSettings::forgetIdentify()
{
    identifyStopper_.stop();
    if (isIdentifying())
        identifyStopOwed_ = true;
    if (identifyAskedAt_) {
        identifyAskedAt_.reset();
        session_.changed();
    }
}

void DeviceSettings::settleIdentifyDebt()
{
    if (!identifyStopOwed_ || !session_.driver())
        return;
    identifyStopOwed_ = false;
    sendIdentifyStop();
}

#include "moc_DeviceSettings.cpp"
