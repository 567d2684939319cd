#include "control/RouterController.h"

#include "core/Clock.h"

#include <QSet>

namespace {

void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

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
    static const QSet<QString> keys{QStringLiteral("transport.display timecode"), QStringLiteral("transport.timecode"),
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

}

void RouterController::applyConfiguration(const QMap<QString, QString> &changes)
{
    const auto uniqueID = changes.constFind(QStringLiteral("device.unique id"));
    if (uniqueID != changes.cend()) {
        if (const std::optional<QString> key = RouterVendors::namespacedID(m_connection.vendor, *uniqueID)) {
            const QString name = changes.value(QStringLiteral("device.name")).trimmed();
            if (onHardwareIdentified)
                onHardwareIdentified(*key, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
        }
    }
    const QString prefixKey = QStringLiteral("config.record prefix");
    const auto prefix = changes.constFind(prefixKey);
    if (prefix != changes.cend()) {
        const auto buffered = m_pendingConfig.constFind(prefixKey);
        const std::optional<QString> shown = buffered != m_pendingConfig.cend() ? std::optional<QString>(*buffered)
            : m_deviceConfig.raw.contains(prefixKey) ? std::optional<QString>(m_deviceConfig.raw.value(prefixKey))
                                                     : std::nullopt;
        if (shown != *prefix && onRecordPrefixReported)
            onRecordPrefixReported();
    }
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!immediateKeys().contains(it.key()))
            continue;
        m_pendingConfig.remove(it.key());
        writeConfig(it.key(), it.value());
    }
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (immediateKeys().contains(it.key()))
            continue;
        std::optional<QString> reference;
        if (const auto buffered = m_pendingConfig.constFind(it.key()); buffered != m_pendingConfig.cend())
            reference = *buffered;
        else if (volatileKeys().contains(it.key()) && m_readout->raw().contains(it.key()))
            reference = m_readout->raw().value(it.key());
        else if (!volatileKeys().contains(it.key()) && m_deviceConfig.raw.contains(it.key()))
            reference = m_deviceConfig.raw.value(it.key());
        if (reference != it.value())
            m_pendingConfig.insert(it.key(), it.value());
    }
    if (!m_pendingConfig.isEmpty())
        scheduleConfigFlush();
}

void RouterController::scheduleConfigFlush()
{
    // Values buffered while a flush is scheduled join it; they never postpone it.
    if (!m_configFlush.isActive())
        m_configFlush.start();
}

void RouterController::flushConfig()
{
    if (m_pendingConfig.isEmpty())
        return;
    QMap<QString, QString> batch = std::exchange(m_pendingConfig, {});
    std::optional<QString> timecode;
    for (const QString &key : volatileKeys()) {
        const auto it = batch.constFind(key);
        if (it == batch.cend())
            continue;
        m_readout->setRaw(key, *it);
        if (key == displayTimecodeKey)
            timecode = *it;
        batch.erase(it);
    }
    if (timecode)
        m_readout->setTimecode(*timecode);
    QMap<QString, QString> changes;
    for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
        const auto shown = m_deviceConfig.raw.constFind(it.key());
        if (shown == m_deviceConfig.raw.cend() || *shown != it.value())
            changes.insert(it.key(), it.value());
    }
    if (changes.isEmpty())
        return;
    m_deviceConfig.raw.insert(changes);
    notify();
    if (const auto status = changes.constFind(transportStatusKey); status != changes.cend())
        report(ControllerReport::Transport{*status});
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        mergeTeranex(it.key(), it.value());
}

void RouterController::writeConfig(const QString &key, const std::optional<QString> &value)
{
    const auto it = m_deviceConfig.raw.constFind(key);
    const std::optional<QString> shown = it == m_deviceConfig.raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (shown == value)
        return;
    if (value)
        m_deviceConfig.raw.insert(key, *value);
    else
        m_deviceConfig.raw.remove(key);
    notify();
}

// Keys of the form block "/" field are also kept per block for the converter panel.
void RouterController::mergeTeranex(const QString &key, const std::optional<QString> &value)
{
    if (!key.contains(QLatin1Char('/')))
        return;
    if (value)
        m_teranexValues.insert(key, *value);
    else
        m_teranexValues.remove(key);
    notify();
}

void RouterController::setDeviceSetting(const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    const auto it = m_deviceConfig.raw.constFind(key);
    const std::optional<QString> prior = it == m_deviceConfig.raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (m_pendingConfig.remove(key) > 0)
        notify();
    writeConfig(key, value);
    detach(sendSetting(m_driver, key, value, prior, false));
}

void RouterController::setTeranexValue(const QString &block, const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    const QString fullKey = block + QLatin1Char('/') + key;
    const auto it = m_teranexValues.constFind(fullKey);
    const std::optional<QString> prior = it == m_teranexValues.cend() ? std::nullopt : std::optional<QString>(*it);
    mergeTeranex(fullKey, value);
    if (m_pendingConfig.remove(fullKey) > 0)
        notify();
    writeConfig(fullKey, value);
    detach(sendSetting(m_driver, fullKey, value, prior, true));
}

QCoro::Task<> RouterController::sendSetting(DriverPtr driver, QString key, QString value, std::optional<QString> prior, bool teranex)
{
    const QPointer<RouterController> self(this);
    const auto result = co_await driver->setConfiguration(oneSetting(key, value));
    if (result || !self)
        co_return;
    // Only while the map still shows the refused value: a later write of the key that the device
    // accepted, or the device's own report, stays.
    if (m_deviceConfig.raw.value(key) == value && m_deviceConfig.raw.contains(key)) {
        writeConfig(key, prior);
        if (teranex)
            mergeTeranex(key, prior);
    }
    setLastError(result.error().text());
}

void RouterController::sendDeviceCommand(const QString &key, const QString &value)
{
    if (refuseWithoutDriver())
        return;
    detach(sendCommand(m_driver, key, value));
}

QCoro::Task<> RouterController::sendCommand(DriverPtr driver, QString key, QString value)
{
    const QPointer<RouterController> self(this);
    const auto result = co_await driver->setConfiguration(oneSetting(key, value));
    if (!result && self)
        setLastError(result.error().text());
}

void RouterController::identify(bool on)
{
    if (!on) {
        m_identifyStopper.stop();
        if (m_identifyAskedAt) {
            m_identifyAskedAt.reset();
            notify();
        }
        m_identifyStopOwed = false;
        sendIdentifyStop();
        return;
    }
    if (deviceKind() != DeviceKind::deck)
        return;
    const std::optional<RouterVendor> deciding = m_connection.vendor == RouterVendor::simulator
        ? m_connection.simulates : std::optional<RouterVendor>(m_connection.vendor);
    if (!deciding || *deciding == RouterVendor::ajaKiPro)
        return;
    m_identifyStopper.stop();
    m_identifyStopOwed = false;
    setDeviceSetting(commandKey, QStringLiteral("identify:true"));
    m_identifyAskedAt = Clock::now();
    notify();
    m_identifyStopper.start();
}

void RouterController::sendIdentifyStop()
{
    if (!m_driver)
        return;
    detach([](DriverPtr driver, QMap<QString, QString> stop) -> QCoro::Task<> {
        co_await driver->setConfiguration(stop);
    }(m_driver, oneSetting(commandKey, QStringLiteral("identify:false"))));
}

void RouterController::forgetIdentify()
{
    m_identifyStopper.stop();
    if (isIdentifying())
        m_identifyStopOwed = true;
    if (m_identifyAskedAt) {
        m_identifyAskedAt.reset();
        notify();
    }
}

void RouterController::settleIdentifyDebt()
{
    if (!m_identifyStopOwed || !m_driver)
        return;
    m_identifyStopOwed = false;
    sendIdentifyStop();
}
