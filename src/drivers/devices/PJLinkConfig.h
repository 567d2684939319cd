#pragma once

#include <QList>
#include <QString>

#include <optional>

// Reads the answer texts a projector gives ("1" for its power, "31 32 33 11" for its inputs,
// "000010" for its error status) as the panel and the driver need them, and words its
// refusals. Every reading is total: a text that does not fit gives none.
namespace PJLinkConfig {

enum class Power { off, on, cooling, warming };
enum class Health { ok, warning, error };

struct Lamp {
    qint64 hours = 0;
    bool lit = false;
    bool operator==(const Lamp &) const = default;
};

struct Mute {
    bool video = false;
    bool audio = false;
    bool operator==(const Mute &) const = default;
};

// Exactly "0", "1", "2" or "3".
std::optional<Power> power(const QString &text);
QString powerText(Power power);
bool isTransition(Power power);

bool isInputCode(const QString &text);
QStringList parseInputs(const QString &text);
std::optional<Mute> muted(const QString &text);
// The six fields in the projector's order: fan, lamp, temperature, cover, filter, other.
std::optional<QList<Health>> parseErrors(const QString &text);
std::optional<QList<Lamp>> parseLamps(const QString &text);
QString refusal(const QString &code, const QString &device);

} // namespace PJLinkConfig
