#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"

struct RouterState;

// A DeckLink capture card or Media Player attached to this computer, reached only through the
// DeckLink bridge by the persistent ID kept in the record's host. It publishes the card's
// identity, inputs, outputs, signal lock and output settings as device settings, re-reads the
// card every 3 s and applies input and output-setting writes. It never re-dials: an unplugged
// card is reported disconnected once and polling stops.
class CaptureDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr qint64 pollMs = 3000;

    explicit CaptureDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~CaptureDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    QCoro::Task<> poll(CancelToken token);
    std::expected<void, DriverError> apply(const QString &key, const QString &value) const;
    bool isMediaPlayer() const;
    RouterState state(const QString &model) const;

    RouterConnection connectionInfo_;
    CancelToken pollToken_;
    bool connected_ = false;
    bool finished_ = false;
};
