#pragma once

#include "core/RouterDriverEvent.h"

#include <QString>
#include <QStringList>

#include <optional>

// The device settings a report named with values past the bound the driver keeps. Such a value
// is not kept, and the older one under its key goes with it: the device holds the new value now,
// so the older one is no longer the device's and must not be shown as its current one. A driver
// removes the key where it keeps its settings, adds it here, and hands the keys over in
// `report`: they leave the controller as gone keys, and the operator is told why they are missing.
struct NotKept {
    QStringList keys;
    // The longest value kept, in characters.
    qsizetype limit = 0;
    // Keys a driver wrote from the same value as one of `keys`: they go with it, unnamed, since
    // the operator knows the value by its own key.
    QStringList drawn;

    void add(const QString &key) { keys.append(key); }
    void add(const QString &key, const QStringList &drawnFromIt)
    {
        add(key);
        drawn.append(drawnFromIt);
    }
    bool isEmpty() const { return keys.isEmpty(); }

    // The sentence for the keys, or none when there are none.
    static QString sentence(const QString &device, const QStringList &keys, qsizetype limit);
    // Adds the keys and those drawn from them to `change`'s gone keys (and takes them out of its
    // changes), and gives the sentence to tell; none when there are none. The keys are taken.
    std::optional<DriverEvent::Status> report(const QString &device,
                                              DriverEvent::ConfigurationChanged &change);
};
