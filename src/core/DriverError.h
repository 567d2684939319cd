#pragma once

#include <QString>

#include <variant>

// Why a driver operation failed. `text()` is the sentence the operator reads.
struct DriverError {
    // The device lacks what was asked; `what` is a noun such as "Routing" or "Locking".
    struct Unsupported {
        QString what;
        bool operator==(const Unsupported &) const = default;
    };
    struct ProtocolError {
        QString detail;
        bool operator==(const ProtocolError &) const = default;
    };
    struct Transport {
        QString detail;
        bool operator==(const Transport &) const = default;
    };
    struct NotConnected {
        bool operator==(const NotConnected &) const = default;
    };
    // An error of the driver's own, already worded as a full sentence for the operator.
    struct Other {
        QString sentence;
        bool operator==(const Other &) const = default;
    };

    std::variant<Unsupported, ProtocolError, Transport, NotConnected, Other> reason;

    static DriverError unsupported(const QString &what) { return {Unsupported{what}}; }
    static DriverError protocolError(const QString &detail) { return {ProtocolError{detail}}; }
    static DriverError transport(const QString &detail) { return {Transport{detail}}; }
    static DriverError notConnected() { return {NotConnected{}}; }
    static DriverError other(const QString &sentence) { return {Other{sentence}}; }

    QString text() const;

    bool operator==(const DriverError &) const = default;
};
