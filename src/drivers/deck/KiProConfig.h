#pragma once

#include "drivers/deck/HyperDeckConfig.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the system knows of a Ki Pro apart from the network: reading its parameter list and its
// single-parameter answers, its transport states as deck words, and which deck verbs become
// which of its transport commands.
namespace KiProConfig {

struct Reading {
    QString value;
    QString text; // the unit's display name for the value; empty when it gives none
    bool operator==(const Reading &) const = default;
};

struct EnumValue {
    qint64 value = 0;
    QString text;
    bool operator==(const EnumValue &) const = default;
};

struct Descriptor {
    QString name;
    QString type;
    QString label;
    QList<EnumValue> enumValues;
    bool operator==(const Descriptor &) const = default;
};

enum class Command { play, record, stop, fastForward, fastReverse, nextClip, previousClip };

// Nested deeper than this, a value of the parameter list is not examined.
constexpr int descriptorDepth = 7;

// The name the unit's command list must give the command, and its documented number.
QString name(Command command);
int number(Command command);
const QStringList &systemNameCandidates();

// The answer to one read or write; none for anything but a JSON object with a usable "value"
// (and, when `id` is given, no other parameter's "name").
std::optional<Reading> reading(const QByteArray &body, const std::optional<QString> &id);
// Every object of the document that describes an "eParamID_" parameter, wherever it sits; none
// when the bytes are not JSON.
std::optional<QHash<QString, Descriptor>> descriptors(const QByteArray &document);

// What a parameter list is read for: the descriptors of the parameters `wanted` picks, and how
// many parameters the list describes in all.
struct Descriptors {
    QHash<QString, Descriptor> kept;
    qsizetype described = 0;
    // The wanted parameters whose descriptors ran past wholeReadLimit on their own, so that none
    // of them was read.
    QStringList overlong;
};
// A list longer than this is read a part at a time: each of its containers past it is read
// member by member, so that reading it never holds the whole list as JSON, only its text.
inline constexpr qsizetype wholeReadLimit = 64 * 1024;
// As above, keeping the wanted descriptors only. A part of a long list that is no JSON is passed
// over; the list as a whole must still open and close as JSON.
std::optional<Descriptors> descriptors(QByteArrayView document,
                                       const std::function<bool(const QString &)> &wanted);
std::optional<HyperDeckConfig::Transport> transport(const QString &stateText);
std::optional<Command> command(const QString &verb);
// The number to write when the unit's own list names the command as documented.
std::optional<int> wireValue(Command command, const std::optional<Descriptor> &transportCommand);
// The subject of the refusal of a verb the unit cannot take from the network.
QString refusal(const QString &verb);

} // namespace KiProConfig
