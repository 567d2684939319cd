#pragma once

#include "ui/devices/DeviceStyle.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct RouterConnection;

// What the panels of DeckLink hardware in this computer (capture cards and media players) show,
// from the settings the capture driver publishes and the connection status.
namespace CaptureRules {

using Config = QMap<QString, QString>;

struct NamedLamp {
    QString title;
    LampLook look;
    bool operator==(const NamedLamp &) const = default;
};

struct UnitRow {
    QString title;
    QString symbol;
    QString value;
    QString footnote;
    bool operator==(const UnitRow &) const = default;
};

// A key's value split at "," with empty pieces dropped, untrimmed.
QStringList list(const Config &config, const QString &key);
bool signalLocked(const Config &config);
// The lamps of a capture card (`deviceTitle` "DEVICE", "SIGNAL") or a media player ("UNIT", "SDI IN").
QList<NamedLamp> lamps(const Config &config, bool connected, bool mediaPlayer);
QString transportWord(const RouterConnection &connection);
// The Unit card of a media player: its rows in order (the first always comes after a divider).
QList<UnitRow> unitRows(const Config &config, const QString &transport);
QString outputsFootnote(const QStringList &outputs);

} // namespace CaptureRules
