#pragma once

#include "core/ClockTimer.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The traffic transcript of one custom device: bytes sent and received and the connection's
// milestones. It keeps the newest entries within fixed limits, so a chatty device cannot grow
// it without bound, and publishes the whole transcript at most once per short burst.
class CustomDeviceLog : public QObject {
    Q_OBJECT

public:
    static constexpr int entryLimit = 200;
    static constexpr qint64 byteLimit = 65'536;
    static constexpr int publishDelayMs = 150;
    static inline const QString key = QStringLiteral("custom.log");

    explicit CustomDeviceLog(QObject *parent = nullptr);

    // Called with the map {"custom.log": every entry joined by LF} once a burst has settled.
    std::function<void(const QMap<QString, QString> &)> publish;

    // Adds an entry, drops the oldest ones beyond the limits (never the newest) and schedules
    // a publication unless one is already due.
    void append(const QString &entry);
    QStringList lines() const { return lines_; }

    // Bytes as readable text: printable ASCII as it is, \0 \t \n \r, other bytes as \xHH; cut
    // after about 512 characters with "… (N bytes)".
    static QString describe(const QByteArray &data);

private:
    void flush();

    QStringList lines_;
    qint64 bytes_ = 0;
    ClockTimer publishTimer_;
};
