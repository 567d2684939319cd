#pragma once

#include "drivers/devices/PJLinkConfig.h"
#include "ui/devices/DeviceStyle.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the projector panel shows, worked out from the settings map the PJLink driver publishes.
// Every reading is total: a missing or odd value falls back to a dash, an unlit lamp or no row.
namespace ProjectorRules {

using Config = QMap<QString, QString>;
using Power = PJLinkConfig::Power;

struct Fault {
    QString field;
    PJLinkConfig::Health health = PJLinkConfig::Health::ok;
    bool operator==(const Fault &) const = default;
};

struct PowerButtons {
    bool on = true;
    bool standby = true;
    bool operator==(const PowerButtons &) const = default;
};

// One read-only row of the About card.
struct Readout {
    QString title;
    QString symbol;
    QString value;
    bool operator==(const Readout &) const = default;
};

std::optional<QString> value(const Config &config, const QString &key);
std::optional<Power> power(const Config &config);
PJLinkConfig::Mute mute(const Config &config);
bool isClass2(const Config &config);
// The freeze state shows only on a class-2 projector that reported it.
bool showsFreeze(const Config &config);

LampLook powerLamp(std::optional<Power> power);
LampLook pictureLamp(std::optional<Power> power, const PJLinkConfig::Mute &mute);
LampLook freezeLamp(const Config &config);
PowerButtons powerButtons(std::optional<Power> power);
// "Warming up — …" or "Cooling — …" while the projector takes no commands; none otherwise.
std::optional<QString> transitionNote(std::optional<Power> power);
// The picture and input controls work only while the projector is on.
bool controlsEnabled(std::optional<Power> power);

QString typeName(QChar digit);
QString inputName(const Config &config, const QString &code);
QStringList inputs(const Config &config);

QList<Fault> faults(const Config &config);
LampLook healthLamp(const Config &config);
std::optional<QString> faultList(const QList<Fault> &faults);
QString healthHelp(const Config &config);

QString resolutionWords(const QString &resolution);
QList<Readout> aboutRows(const Config &config);
QString standbyTitle(const QString &deviceName);

} // namespace ProjectorRules
