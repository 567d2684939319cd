#pragma once

#include "core/DispatchedName.h"
#include "drivers/router/extron/ExtronSIS.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// What one trimmed, non-empty line from an Extron matrix is, tried in a fixed order so that a
// line that fits several forms always reads the same way.
namespace ExtronSISLine {

// "Password:" or "Password" on a line of its own.
struct PasswordPrompt {
    bool operator==(const PasswordPrompt &) const = default;
};
// "Login …": no answer of ours.
struct LoginNotice {
    bool operator==(const LoginNotice &) const = default;
};
struct ErrorCode {
    QString code;
    bool operator==(const ErrorCode &) const = default;
};
// "Vrb3" and the like.
struct VerboseConfirmation {
    bool operator==(const VerboseConfirmation &) const = default;
};
// "Qik": ties changed elsewhere; read them all again.
struct TiesChanged {
    bool operator==(const TiesChanged &) const = default;
};
struct Firmware {
    bool operator==(const Firmware &) const = default;
};
// The answer to the oldest outstanding tie query; −1 means not tied.
struct TieValue {
    int value = 0;
    bool operator==(const TieValue &) const = default;
};
struct Unrecognised {
    bool operator==(const Unrecognised &) const = default;
};

using Kind = std::variant<PasswordPrompt, LoginNotice, ErrorCode, VerboseConfirmation, TiesChanged,
                          ExtronSIS::Broadcast, ExtronSIS::OutIn, ExtronSIS::MatrixSize, ExtronSIS::Model,
                          Firmware, TieValue, Unrecognised>;

// Each form a line is read as, in the order they are tried, with its reader: the first that
// reads a line decides what it is. A tie names its output first, then the input ("%1").
struct Reading {
    DispatchedName name;
    std::optional<Kind> (*read)(const QString &line);
};
const std::vector<Reading> &readings();

Kind classify(const QString &line);

// Every kind but a password prompt and a login notice shows that an SIS device is answering.
bool isAnswer(const Kind &kind);

} // namespace ExtronSISLine
