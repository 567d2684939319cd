#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// What the VISCA relay reports about one proxied camera of a Sony panel: whether its stand-in is
// bound, why not, when the panel last sent to it, and whether it answers discovery.
struct SonyProxyRouteStatus {
    struct Discovery {
        bool isAnswering = false;
        QString identity; // "name · model" while answering
        QString note; // why the panel cannot find the stand-in, when known
        bool operator==(const Discovery &) const = default;
    };

    int camera = 0;
    QString endpoint; // listenHost ":" listenPort, as the route holds them
    bool isBound = false;
    QString failure;
    std::optional<QDateTime> lastTrafficAt;
    Discovery discovery;

    bool operator==(const SonyProxyRouteStatus &) const = default;

    // The seven "controller.route.<camera>." device settings of the status.
    QMap<QString, QString> settings() const;
    // Seconds since 1970 as the shortest text that reads back as the same double; a whole
    // number keeps ".0".
    static QString secondsText(const QDateTime &at);
};
