#pragma once

#include "core/CameraCapabilities.h"
#include "core/CameraState.h"
#include "drivers/camera/CameraShadingCapability.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class CameraController;
class RouterController;

// What the camera panel shows, worked out from the settings the rig driver publishes. Pure
// functions of their inputs, so that a report is derived once per event-loop turn.
struct CameraFacts {
    struct Head {
        qint64 number = 0;
        QString name;
        bool operator==(const Head &) const = default;
    };

    QMap<QString, QString> reported;
    qint64 selectedCamera = 1;
    QList<Head> roster;
    QSet<qint64> onlineCameras;
    std::optional<CameraState::FocusMode> focusMode;
    CameraCapabilities capabilities;
    CameraShadingCapability shading;
    QUuid presetScope;
    bool connected = false;
    std::optional<QString> gate;

    // A reported key, or none when missing.
    std::optional<QString> value(const QString &key) const;
    // True when the head has not answered: the online set is known and lacks it.
    bool unanswered(qint64 number) const
    {
        return !onlineCameras.isEmpty() && !onlineCameras.contains(number);
    }

    static CameraFacts derive(const RouterController &controller);

    // An optional sign and ASCII digits, within 64 bits; anything else is none.
    static std::optional<qint64> decimal(QStringView text);
    static QList<Head> parseRoster(const QString &text);
    static QSet<qint64> parseOnline(const QString &text);
    static qint64 parseSelected(const std::optional<QString> &text);
    // A head's own preset names: the record's identifier, or for a rig of several heads that
    // identifier with its last byte mixed with the head's number.
    static QUuid scopeFor(const QUuid &record, qsizetype headCount, qint64 selected);
    // What the panel assumes of a head it cannot reach.
    static CameraCapabilities fallbackCapabilities();
    static bool oneColumn(double width) { return width > 0 && width < 820; }
    // The selected head's controller when the device runs the rig driver, else none.
    static CameraController *head(const RouterController *controller);
};
