#pragma once

#include "osc/OSCValues.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <variant>

// Why a command is refused, in a sentence for the person at the sending controller.
struct OSCRefusal {
    QString reason;
    bool operator==(const OSCRefusal &) const = default;
};

// How a message names a port: by its number or by its label.
struct OSCPortRef {
    std::variant<qint64, QString> value;
    static OSCPortRef number(qint64 n) { return {n}; }
    static OSCPortRef label(const QString &text) { return {text}; }
    bool operator==(const OSCPortRef &) const = default;
};

enum class OSCDeckVerb { record, stop, play };

namespace OSCDeckVerbs {
QString rawValue(OSCDeckVerb verb);
std::optional<OSCDeckVerb> fromRaw(QStringView text);
} // namespace OSCDeckVerbs

// The commands of the "/vantrel/" address space. Device and group words are kept as sent.
namespace OSCCommands {
struct Subscribe {
    std::optional<int> port;
    bool operator==(const Subscribe &) const = default;
};
struct Unsubscribe {
    std::optional<int> port;
    bool operator==(const Unsubscribe &) const = default;
};
struct Route {
    QString device;
    OSCPortRef destination;
    OSCPortRef source;
    std::optional<qint64> level;
    bool operator==(const Route &) const = default;
};
struct Take {
    QString device;
    bool operator==(const Take &) const = default;
};
struct Clear {
    QString device;
    bool operator==(const Clear &) const = default;
};
struct Preset {
    QString device;
    QString name;
    bool operator==(const Preset &) const = default;
};
struct Lock {
    QString device;
    OSCPortRef destination;
    bool locked = false;
    bool operator==(const Lock &) const = default;
};
struct Dump {
    QString device;
    bool operator==(const Dump &) const = default;
};
struct Deck {
    QString device;
    OSCDeckVerb verb = OSCDeckVerb::record;
    std::optional<QString> clipName;
    bool operator==(const Deck &) const = default;
};
struct Group {
    QString group;
    OSCDeckVerb verb = OSCDeckVerb::record;
    bool operator==(const Group &) const = default;
};
struct Ping {
    bool operator==(const Ping &) const = default;
};
struct Devices {
    bool operator==(const Devices &) const = default;
};
} // namespace OSCCommands

using OSCCommand =
    std::variant<OSCCommands::Subscribe, OSCCommands::Unsubscribe, OSCCommands::Route, OSCCommands::Take,
                 OSCCommands::Clear, OSCCommands::Preset, OSCCommands::Lock, OSCCommands::Dump,
                 OSCCommands::Deck, OSCCommands::Group, OSCCommands::Ping, OSCCommands::Devices>;

// What parsing a message gives: a command, a refusal, a button's release, or a message for
// someone else.
namespace OSCParses {
struct Refused {
    QString reason;
    bool operator==(const Refused &) const = default;
};
struct NotOurs {
    bool operator==(const NotOurs &) const = default;
};
struct Release {
    bool operator==(const Release &) const = default;
};
} // namespace OSCParses

using OSCParse = std::variant<OSCCommand, OSCParses::Refused, OSCParses::NotOurs, OSCParses::Release>;

namespace OSCCommandParser {
OSCParse parse(const OSCMessage &message);
// The shape of a message this server sends: replies and notifications, never taken as commands,
// so that two servers pointed at each other do not answer each other forever.
bool isOwnOutput(QStringView address);
std::optional<OSCPortRef> portRef(const OSCArgument &argument);
// A button surface sends 1 on press and 0 on release: the command, a release, or a refusal.
OSCParse withButtonValue(std::span<const OSCArgument> rest, const OSCCommand &command,
                         const std::optional<QString> &verb);
} // namespace OSCCommandParser

// Blanks (core/TextRules.h) and line breaks go from both ends.
namespace OSCText {
QString trimmedBlanksAndBreaks(const QString &text);
} // namespace OSCText
