#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The operator's label overrides of one device: port index written in decimal -> label.
struct PortLabels {
    QMap<QString, QString> sources;
    QMap<QString, QString> destinations;

    std::optional<QString> source(qint64 index) const;
    std::optional<QString> destination(qint64 index) const;
    bool isEmpty() const { return sources.isEmpty() && destinations.isEmpty(); }

    // Both "sources" and "destinations" are required, every label a string.
    static Json::Result<PortLabels> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const PortLabels &) const = default;
};

// Labels read from a file or pasted text, already mapped from written numbers to port indexes.
struct ParsedLabels {
    QMap<qint64, QString> sources;
    QMap<qint64, QString> destinations;

    bool operator==(const ParsedLabels &) const = default;
};
