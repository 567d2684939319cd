#pragma once

#include "core/RouterConnection.h"
#include "core/Salvo.h"
#include "core/SubPanel.h"
#include "groups/DeviceGroup.h"
#include "groups/PortLabels.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// A configuration document of another copy of the application: its device records and the
// per-device data kept beside them, keyed by device identifier text.
struct ConfigArchive {
    // What an import added or updated.
    struct Summary {
        int devicesAdded = 0;
        int devicesUpdated = 0;
        int panelsAdded = 0;
        int salvosAdded = 0;
        int labelSetsImported = 0;
        int groupsAdded = 0;
        // Set when the merged list could not be saved: the operator's sentence.
        std::optional<QString> saveFailure;

        bool operator==(const Summary &) const = default;
        // The summary as one sentence for the operator.
        QString sentence() const;
    };

    QList<RouterConnection> routers;
    QMap<QString, QList<SubPanel>> panels;
    QMap<QString, QUuid> activePanels;
    QMap<QString, QList<Salvo>> salvos;
    QMap<QString, PortLabels> labels;
    std::optional<QList<DeviceGroup>> groups;

    bool operator==(const ConfigArchive &) const = default;
};
