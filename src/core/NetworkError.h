#pragma once

#include <QString>

#include <optional>
#include <variant>

class QAbstractSocket;

// A failure of a network connection, kept as precise as the system reported it, so that the
// operator's sentence can name what really happened (see ConnectionFailure).
struct NetworkError {
    // An error number of the system (errno), compared by its symbolic name, never by value.
    struct Posix {
        int code = 0;
        bool operator==(const Posix &) const = default;
    };
    // A failed host lookup with the resolver's own code (getaddrinfo's EAI_* values).
    struct Dns {
        int code = 0;
        bool operator==(const Dns &) const = default;
    };
    // A failed secure-connection set-up with its numeric status.
    struct Tls {
        int status = 0;
        bool operator==(const Tls &) const = default;
    };
    // Anything else, with the description its source gave.
    struct Other {
        QString description;
        bool operator==(const Other &) const = default;
    };

    std::variant<Posix, Dns, Tls, Other> value;

    static NetworkError posix(int code) { return {Posix{code}}; }
    static NetworkError dns(int code) { return {Dns{code}}; }
    static NetworkError tls(int status) { return {Tls{status}}; }
    static NetworkError other(const QString &description) { return {Other{description}}; }

    // The error waiting on a socket descriptor (SO_ERROR), if any.
    static std::optional<NetworkError> pendingOn(qintptr descriptor);

    // The error of a socket that failed after it was connected (a read or write failure).
    // The system error number is taken from the socket while it still has its descriptor;
    // otherwise Qt's error kind is mapped to the error number it stands for.
    static NetworkError ofSocket(const QAbstractSocket &socket);

    bool operator==(const NetworkError &) const = default;
};
