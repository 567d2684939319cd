#pragma once

#include "ui/design/StatusLamp.h"

#include <QMap>
#include <QString>

#include <optional>

// The front-panel lamps of the deck panel's transport card, decided from the settings map:
// REFERENCE and DISK for a HyperDeck, MEDIA for a Ki Pro. Pure.
namespace DeckLamps {

struct Lamp {
    QString title;
    StatusLamp::LampState state;
    QString detail;
    QString help;
    QString accessibleLabel; // empty: the lamp's own
    bool operator==(const Lamp &) const = default;
};

// A lamp lit in the green of the current appearance.
StatusLamp::LampState lit();
Lamp reference(std::optional<bool> locked);
Lamp disk(const QMap<QString, QString> &config);
Lamp media(const QMap<QString, QString> &config);
// The slot a Ki Pro Ultra's storage path names ("/mnt/S2/…" gives 2).
std::optional<qint64> kiProSlot(const QMap<QString, QString> &config);

} // namespace DeckLamps
