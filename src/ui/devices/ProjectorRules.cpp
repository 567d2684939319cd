/*
 * Turns the driver's string settings into the words, lamp tones, button states and rows that a
 * panel can display. Readings start at value() or nonEmpty(), pass through the PJLinkConfig
 * parsers, and end in small functions that map a decoded state to its look. Power is decoded once
 * by power() and handed on as an optional, where an empty one means the state is not known. The
 * error report goes through faults(), whose ordering healthLamp() and faultList() rely on. No
 * function changes the settings or keeps anything between calls.
 */
#include "ui/devices/ProjectorRules.h"

#include <algorithm>

namespace ProjectorRules {

namespace {
using Health = PJLinkConfig::Health;

// The order matters: faults() pairs entry i with position i of the parsed error report, so moving
// a name would blame the wrong part.
const QStringList errorFields{QStringLiteral("Fan"),         QStringLiteral("Lamp"),
                              QStringLiteral("Temperature"), QStringLiteral("Cover"),
                              QStringLiteral("Filter"),      QStringLiteral("Other")};

QString stateWord(Power power)
{
    switch (power) {
    case Power::off:
        return QStringLiteral("Standby");
    case Power::on:
        return QStringLiteral("On");
    case Power::cooling:
        return QStringLiteral("Cooling");
    case Power::warming:
        return QStringLiteral("Warming up");
    }
    // Reached only by a value outside the four enumerators; with no default label, compilers can
    // warn when a new state is added but not handled.
    return QStringLiteral("—");
}

QString healthWord(Health health)
{
    return health == Health::error ? QStringLiteral("error") : QStringLiteral("warning");
}

// Despite its name this can return an empty string: a missing key and a stored empty value look
// the same here. Use value() where the two must be told apart.
QString nonEmpty(const Config &config, const QString &key)
{
    return value(config, key).value_or(QString());
}
} // namespace

std::optional<QString> value(const Config &config, const QString &key)
{
    const auto found = config.constFind(key);
    if (found == config.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<Power> power(const Config &config)
{
    return PJLinkConfig::power(nonEmpty(config, QStringLiteral("pjlink.power")));
}

PJLinkConfig::Mute mute(const Config &config)
{
    // An unreadable mute setting counts as a default Mute rather than as an unknown state.
    return PJLinkConfig::muted(nonEmpty(config, QStringLiteral("pjlink.avmute")))
        .value_or(PJLinkConfig::Mute{});
}

bool isClass2(const Config &config)
{
    return nonEmpty(config, QStringLiteral("pjlink.class")) == QStringLiteral("2");
}

bool showsFreeze(const Config &config)
{
    return isClass2(config) && !nonEmpty(config, QStringLiteral("pjlink.freeze")).isEmpty();
}

LampLook powerLamp(std::optional<Power> power)
{
    if (!power)
        return {LampLook::Tone::unlit, QStringLiteral("—")};
    if (*power == Power::on)
        return {LampLook::Tone::online, stateWord(*power)};
    if (PJLinkConfig::isTransition(*power))
        return {LampLook::Tone::attention, stateWord(*power)};
    return {LampLook::Tone::unlit, stateWord(*power)};
}

LampLook pictureLamp(std::optional<Power> power, const PJLinkConfig::Mute &mute)
{
    // Mute is tested before power, so a muted picture reads "muted" even when the projector is in
    // standby or its power is unknown.
    if (mute.video)
        return {LampLook::Tone::attention, QStringLiteral("muted")};
    // An empty optional compares unequal to any power state, so an unknown state falls through to
    // the dash.
    if (power == Power::on)
        return {LampLook::Tone::online, QStringLiteral("showing")};
    return {LampLook::Tone::unlit, QStringLiteral("—")};
}

LampLook freezeLamp(const Config &config)
{
    if (nonEmpty(config, QStringLiteral("pjlink.freeze")) == QStringLiteral("1"))
        return {LampLook::Tone::attention, QStringLiteral("frozen")};
    return {LampLook::Tone::unlit, QStringLiteral("live")};
}

PowerButtons powerButtons(std::optional<Power> power)
{
    // With the power unknown both buttons stay usable, so the operator can still send either
    // command.
    if (!power)
        return {true, true};
    const bool moving = PJLinkConfig::isTransition(*power);
    // On gives {false, true}, standby gives {true, false}, and warming or cooling gives {false,
    // false}.
    return {!moving && *power != Power::on, !moving && *power != Power::off};
}

std::optional<QString> transitionNote(std::optional<Power> power)
{
    if (!power || !PJLinkConfig::isTransition(*power))
        return std::nullopt;
    return stateWord(*power) + QStringLiteral(" — the projector takes no commands until it finishes.");
}

bool controlsEnabled(std::optional<Power> power)
{
    return power == Power::on;
}

QString typeName(QChar digit)
{
    static const QStringList words{QStringLiteral("RGB"),     QStringLiteral("Video"),
                                   QStringLiteral("Digital"), QStringLiteral("Storage"),
                                   QStringLiteral("Network"), QStringLiteral("Internal")};
    // '1' gives index 0, "RGB", and '6' gives 5, "Internal"; '0' gives -1 and '7' gives 6, both
    // out of range, so they return an empty string.
    const int index = digit.unicode() - '1';
    return index >= 0 && index < words.size() ? words[index] : QString();
}

QString inputName(const Config &config, const QString &code)
{
    // A name found in the settings wins over the generic one. Without it, an accepted code such as
    // "31" becomes "Digital 1", and a code that isInputCode() rejects is shown as it stands.
    const QString named = nonEmpty(config, QStringLiteral("pjlink.inputName.") + code);
    if (!named.isEmpty())
        return named;
    if (PJLinkConfig::isInputCode(code))
        return typeName(code[0]) + QLatin1Char(' ') + code.mid(1);
    return code;
}

QStringList inputs(const Config &config)
{
    return PJLinkConfig::parseInputs(nonEmpty(config, QStringLiteral("pjlink.inputs")));
}

QList<Fault> faults(const Config &config)
{
    const auto healths = PJLinkConfig::parseErrors(nonEmpty(config, QStringLiteral("pjlink.errors")));
    QList<Fault> found;
    // A report that cannot be parsed gives the same empty list as one without faults; healthLamp()
    // parses the report itself to tell them apart.
    if (!healths)
        return found;
    // Both lengths bound the loop, so a report longer than the name list cannot index past it.
    for (qsizetype i = 0; i < healths->size() && i < errorFields.size(); ++i) {
        if (healths->at(i) != Health::ok)
            found.append({errorFields[i], healths->at(i)});
    }
    // Errors move to the front and the stable sort keeps report order within each group: fan
    // warning, cover error, filter warning becomes cover, fan, filter.
    std::stable_sort(found.begin(), found.end(), [](const Fault &a, const Fault &b) {
        return a.health == Health::error && b.health != Health::error;
    });
    return found;
}

LampLook healthLamp(const Config &config)
{
    if (!PJLinkConfig::parseErrors(nonEmpty(config, QStringLiteral("pjlink.errors"))))
        return {LampLook::Tone::unlit, QStringLiteral("—")};
    const QList<Fault> found = faults(config);
    if (found.isEmpty())
        return {LampLook::Tone::online, QStringLiteral("ok")};
    // Since errors sort first, looking at the first fault is enough to know whether there is any
    // error at all.
    const bool error = found.first().health == Health::error;
    const LampLook::Tone tone = error ? LampLook::Tone::fault : LampLook::Tone::attention;
    // A single lamp warning reads "lamp warning"; two or more faults show just their count, as in
    // "2 faults".
    if (found.size() == 1)
        return {tone, found.first().field.toLower() + QLatin1Char(' ') + healthWord(found.first().health)};
    return {tone, QString::number(found.size()) + QStringLiteral(" faults")};
}

std::optional<QString> faultList(const QList<Fault> &faults)
{
    if (faults.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const Fault &fault : faults)
        parts.append(fault.field + QStringLiteral(": ") + healthWord(fault.health));
    return parts.join(QStringLiteral(" · "));
}

QString healthHelp(const Config &config)
{
    return faultList(faults(config))
        .value_or(QStringLiteral("Fan, lamp, temperature, cover, filter and other: all ok"));
}

QString resolutionWords(const QString &resolution)
{
    if (resolution == QStringLiteral("-"))
        return QStringLiteral("no signal");
    if (resolution == QStringLiteral("*"))
        return QStringLiteral("unknown");
    return resolution;
}

QList<Readout> aboutRows(const Config &config)
{
    const auto dash = [](const QString &text) { return DeviceStyle::orDash(text); };
    QList<Readout> rows{
        {QStringLiteral("Name"), QStringLiteral("textformat"),
         dash(nonEmpty(config, QStringLiteral("pjlink.name")))},
        {QStringLiteral("Made by"), QStringLiteral("building.2"),
         dash(nonEmpty(config, QStringLiteral("pjlink.manufacturer")))},
        {QStringLiteral("Model"), QStringLiteral("videoprojector"),
         dash(nonEmpty(config, QStringLiteral("pjlink.product")))},
    };
    // From here on rows depend on what was reported, so the number of rows varies and callers
    // cannot rely on a fixed index.
    if (const auto list = faultList(faults(config)))
        rows.append({QStringLiteral("Faults"), QStringLiteral("exclamationmark.triangle"), *list});
    const bool class2 = isClass2(config);
    const QString resolution = nonEmpty(config, QStringLiteral("pjlink.resolution"));
    if (class2 && !resolution.isEmpty())
        rows.append(
            {QStringLiteral("Input signal"), QStringLiteral("aspectratio"), resolutionWords(resolution)});
    if (const auto lamps = PJLinkConfig::parseLamps(nonEmpty(config, QStringLiteral("pjlink.lamps")))) {
        for (qsizetype i = 0; i < lamps->size(); ++i) {
            const PJLinkConfig::Lamp &lamp = lamps->at(i);
            // Lamps are numbered from 1, and only when there are several. A lit lamp at 1200 hours
            // and an unlit one at 800 give "Lamp 1 hours: 1200" and "Lamp 2 hours: 800 · off".
            const QString title = lamps->size() == 1 ? QStringLiteral("Lamp hours")
                                                     : QStringLiteral("Lamp %1 hours").arg(i + 1);
            rows.append({title, QStringLiteral("lightbulb"),
                         QString::number(lamp.hours) + (lamp.lit ? QString() : QStringLiteral(" · off"))});
        }
    }
    const QList<Readout> class2Rows{
        {QStringLiteral("Filter hours"), QStringLiteral("aqi.medium"),
         nonEmpty(config, QStringLiteral("pjlink.filter"))},
        {QStringLiteral("Serial"), QStringLiteral("number"),
         nonEmpty(config, QStringLiteral("pjlink.serial"))},
        {QStringLiteral("Software"), QStringLiteral("gearshape"),
         nonEmpty(config, QStringLiteral("pjlink.version"))},
    };
    // These values are not passed through dash(): an empty one drops its row, as does any class
    // other than 2.
    for (const Readout &row : class2Rows) {
        if (class2 && !row.value.isEmpty())
            rows.append(row);
    }
    // value() is used here so that a missing class shows a dash instead of the word "Class" with
    // nothing after it.
    const auto cls = value(config, QStringLiteral("pjlink.class"));
    rows.append({QStringLiteral("PJLink"), QStringLiteral("network"),
                 cls ? QStringLiteral("Class ") + *cls : QStringLiteral("—")});
    return rows;
}

QString standbyTitle(const QString &deviceName)
{
    return QStringLiteral("Put %1 in standby?").arg(deviceName);
}

} // namespace ProjectorRules
