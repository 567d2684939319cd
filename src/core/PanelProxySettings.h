#pragma once

#include "core/Json.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

// The hardware-panel proxy settings of a router, saved in its device record.
struct PanelProxySettings {
    // The operator's label for one panel address.
    struct PanelName {
        QUuid id = QUuid::createUuid();
        QString address;
        QString name;

        bool operator==(const PanelName &) const = default;

        // All three keys are required.
        static Json::Result<PanelName> fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
    };

    static constexpr int defaultListenPort = 9990;

    bool enabled = false;
    QString listenHost;
    int listenPort = defaultListenPort;
    QList<PanelName> names;

    bool operator==(const PanelProxySettings &) const = default;

    // Panel address (trimmed) to its sanitised label; rows with an empty address or label are left
    // out, and a later row for the same address replaces an earlier one.
    QHash<QString, QString> nameTable() const;

    // Lenient key by key: a missing or mistyped key takes its default and never fails the whole.
    static PanelProxySettings fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const PanelProxySettings::PanelName &name, size_t seed = 0) noexcept;
size_t qHash(const PanelProxySettings &settings, size_t seed = 0) noexcept;
