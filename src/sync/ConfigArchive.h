#pragma once

#include "core/RouterConnection.h"
#include "core/Salvo.h"
#include "core/SubPanel.h"
#include "groups/DeviceGroup.h"
#include "groups/PortLabels.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

// The whole configuration of one installation as one document: the device records and the
// per-device data kept beside them, keyed by device identifier text.
struct ConfigArchive {
    // What an import added or updated.
    struct Summary {
        int newRouters = 0;
        int updatedRouters = 0;
        int panels = 0;
        int presets = 0;
        int labelRouters = 0;
        int groups = 0;
        // Set when the merged list could not be saved: the operator's sentence.
        std::optional<QString> saveFailure;

        bool operator==(const Summary &) const = default;
        // The summary as one sentence for the operator.
        QString sentence() const;
    };

    // How dates are written: ISO 8601 text in files, seconds since 2001-01-01 UTC between peers.
    enum class Dates { text, referenceSeconds };

    qint64 formatVersion = 1;
    QDateTime exportedAt;
    QString exportedBy = QStringLiteral("?");
    QList<RouterConnection> routers;
    QMap<QString, QList<SubPanel>> panels;
    QMap<QString, QUuid> activePanels;
    QMap<QString, QList<Salvo>> salvos;
    QMap<QString, PortLabels> labels;
    std::optional<QList<DeviceGroup>> groups;

    bool operator==(const ConfigArchive &) const = default;

    // Every key present and of its type, or the whole document fails.
    static std::expected<ConfigArchive, QString> fromJson(const QJsonObject &object, Dates dates);
    QJsonObject toJson(Dates dates) const;

    // The form sent to a peer: compact, dates as seconds since 2001.
    QByteArray peerBytes() const;
    static std::expected<ConfigArchive, QString> fromPeerBytes(const QByteArray &bytes);
};
