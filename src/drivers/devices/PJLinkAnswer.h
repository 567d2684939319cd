#pragma once

#include <QString>

#include <optional>

// One answer line of a projector: "%1POWR=1" is the POWR answer with the value "1".
struct PJLinkAnswer {
    QString command; // the four command letters, upper case
    QString value; // everything after "=", possibly empty or an error code such as "ERR1"
    std::optional<QString> subject; // the input code an INNM query named

    // None for a line that is no answer; the subject is always absent.
    static std::optional<PJLinkAnswer> parse(const QString &line);

    bool operator==(const PJLinkAnswer &) const = default;
};
