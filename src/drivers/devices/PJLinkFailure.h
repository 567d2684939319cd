#pragma once

#include <QString>

#include <variant>

// Why a conversation with a projector ended before every command had its answer.
struct PJLinkFailure {
    struct Transport {
        QString sentence; // the network's failure, already a full sentence
        bool operator==(const Transport &) const = default;
    };
    struct NoAnswer {
        QString what; // what the projector failed to answer in time
        bool operator==(const NoAnswer &) const = default;
    };
    struct NotPJLink {
        QString said; // what the projector said instead
        bool operator==(const NotPJLink &) const = default;
    };
    struct PasswordNeeded {
        bool operator==(const PasswordNeeded &) const = default;
    };
    struct PasswordRefused {
        bool operator==(const PasswordRefused &) const = default;
    };
    struct Closed {
        bool operator==(const Closed &) const = default;
    };

    std::variant<Transport, NoAnswer, NotPJLink, PasswordNeeded, PasswordRefused, Closed> reason;

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(reason);
    }
    // The operator's sentence, the device's name as its subject.
    QString sentence(const QString &device) const;

    bool operator==(const PJLinkFailure &) const = default;
};
