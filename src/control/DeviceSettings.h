#pragma once

#include "control/ControllerTypes.h"
#include "control/HeldKeys.h"
#include "control/ReportBounds.h"
#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "core/MultiViewConfig.h"
#include "drivers/devices/TeranexConfig.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LiveReadout;
class RouterController;
class RouterDriver;

// The settings of one device session: the values the device reports, merged into the settings
// map at most every 100 ms (a deck's running timecode goes to the live readout instead), the
// operator's writes and commands, shown at once and put back when the device refuses them, and
// the 30 s identify of a deck. Part of its controller; main thread only.
class DeviceSettings : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 configFlushMs = 100;
    static constexpr qint64 identifyMs = 30'000;

    // What the settings need of their controller's session.
    struct Session {
        // The connected driver; none without a session.
        std::function<std::shared_ptr<RouterDriver>()> driver;
        // Something observable changed.
        std::function<void()> changed;
        // A write failed or was refused; the operator's sentence.
        std::function<void(const QString &)> failed;
        std::function<void(const RouterControllerReport &)> report;
        // Cancelled when the present session ends.
        std::function<CancelToken()> token;
        // Reported settings dropped or refused to stay within the settings bounds: which way, and
        // how many.
        std::function<void(ReportBounds::Kind, qsizetype)> dropped;
    };

    DeviceSettings(RouterController &controller, Session session);
    ~DeviceSettings() override;

    const MultiViewConfig &deviceConfig() const { return deviceConfig_; }
    const TeranexConfig &teranexConfig() const { return teranexConfig_; }
    LiveReadout *readout() const { return readout_; }
    std::optional<QString> reported(const QString &key) const;

    // Values the device reported, held within its kind's settings bound in `ReportBounds`.
    void apply(const QMap<QString, QString> &changes);
    qsizetype heldKeyCount() const { return held_.size(); }
    // Keys the device stopped reporting (an item it no longer lists).
    void forget(const QStringList &keys);
    void setDeviceSetting(const QString &key, const QString &value);
    void sendDeviceCommand(const QString &key, const QString &value);
    void setTeranexValue(const QString &block, const QString &key, const QString &value);
    // A new session starts from an empty map.
    void clear();
    // Drops the values not yet merged and starts a new live readout.
    void discardBuffered();

    bool isIdentifying() const { return identifyAskedAt_.has_value(); }
    const std::optional<QDateTime> &identifyAskedAt() const { return identifyAskedAt_; }
    void identify(bool on);
    // The session ended on the operator's word: a running identify is stopped now.
    void stopIdentifyForDisconnect();
    // The session was lost: an identify running on the device is stopped once it is back.
    void forgetIdentify();
    void settleIdentifyDebt();

private:
    using DriverPtr = std::shared_ptr<RouterDriver>;

    bool refuseWithoutDriver();
    QMap<QString, QString> admit(const QMap<QString, QString> &changes);
    void drop(const QString &key);
    void scheduleFlush();
    void flush();
    void write(const QString &key, const std::optional<QString> &value);
    void mergeTeranex(const QString &key, const std::optional<QString> &value);
    QCoro::Task<> sendSetting(DriverPtr driver, QString key, QString value, std::optional<QString> prior,
                              bool teranex);
    QCoro::Task<> sendCommand(DriverPtr driver, QString key, QString value);
    void sendIdentifyStop();

    RouterController &controller_;
    Session session_;
    MultiViewConfig deviceConfig_;
    // What the device itself said last, per key, this session: a write shows at once in
    // `deviceConfig_` but proves nothing until the device reports it back.
    QMap<QString, QString> reported_;
    QMap<QString, QString> pending_;
    // The kind's settings bound (`ReportBounds::settingsFor`).
    ReportBounds::Settings bound_;
    HeldKeys held_;
    ClockTimer flush_;
    TeranexConfig teranexConfig_;
    LiveReadout *readout_;
    std::optional<QDateTime> identifyAskedAt_;
    ClockTimer identifyStopper_;
    bool identifyStopOwed_ = false;
};
