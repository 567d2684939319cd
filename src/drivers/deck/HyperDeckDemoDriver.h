#pragma once

#include "core/ClockTimer.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/deck/HyperDeckConfig.h"

#include <expected>
#include <optional>

// A simulated disk recorder behaving like a HyperDeck Studio HD Plus with two slots, a timeline
// of four clips, a running timecode, recording that uses up disk time and the two-step format.
// It publishes the deck vocabulary and takes the deck commands it knows, so that the deck views,
// group actions and OSC can be tried without hardware. A Ki Pro simulation is the same deck
// under a Ki Pro's model name.
class HyperDeckDemoDriver final : public RouterDriver {
    Q_OBJECT
public:
    static constexpr int frameRate = 25;
    static constexpr qint64 tickMs = 40;
    static constexpr qint64 fullDiskSeconds = 14400;
    static constexpr qint64 bytesPerSecond = 35'555'555;
    static constexpr qint64 totalDiskBytes = 1'000'000'000'000LL;
    // What an erased disk holds in recording time: all of it.
    static constexpr qint64 emptyDiskSeconds = totalDiskBytes / bytesPerSecond;
    inline static const QString demoToken = QStringLiteral("DEMO-TOKEN");

    explicit HyperDeckDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~HyperDeckDemoDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    const QMap<QString, QString> &config() const { return config_; }
    qint64 positionFrames() const { return position_; }
    // One step of the simulation, as the ticker runs it.
    void advance();

    // "HH:MM:SS:FF", hours not wrapped; negative frames count as 0.
    static QString timecode(qint64 frames, int rate);
    // Four whole numbers h:m:s:f, else 0.
    static qint64 frames(const QString &timecode, int rate);

private:
    struct PendingFormat {
        qint64 slot = 0;
        QString filesystem;
        QString name;
    };
    using Outcome = std::expected<void, DriverError>;

    void report(const RouterDriverEvent &news);
    Outcome perform(const QString &text);
    Outcome performGated(const QString &verb, const QStringList &parts);
    Outcome prepareFormat(const QStringList &parts);
    void confirmFormat();
    void put(const QString &key, const QString &value);
    void publish();
    void publishChanges();
    void set(HyperDeckConfig::Transport state, const QString &speed);
    qint64 activeSlot() const;
    std::optional<HyperDeckConfig::SlotStatus> slotStatus(qint64 slot) const;
    void writeSlot(qint64 slot, const QString &status, const QString &volume, qint64 remainingSeconds);
    void syncPosition();
    Outcome seek(const QString &target, const QString &value);
    qint64 totalFrames() const;
    std::optional<qint64> startFrameOfClip(qint64 id) const;
    qint64 startFrameOfClipAfter(qint64 position) const;
    qint64 startFrameOfClipBefore(qint64 position) const;
    void advanceRecording(double elapsed);
    void advancePlayback(double elapsed);

    RouterConnection connectionInfo_;
    QMap<QString, QString> config_;
    // What changed since the last report.
    QMap<QString, QString> unpublished_;
    QList<HyperDeckConfig::Clip> clips_;
    ClockTimer ticker_;
    qint64 position_ = 0;
    qint64 recordedFrames_ = 0;
    qint64 remainingSeconds_ = fullDiskSeconds;
    std::optional<qint64> rollStartedAtMs_;
    qint64 rollStartFrames_ = 0;
    std::optional<PendingFormat> pendingFormat_;
    qint64 recordStartRemaining_ = fullDiskSeconds;
    bool finished_ = false;
};
