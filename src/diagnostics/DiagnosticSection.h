#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One block of facts in a problem report's diagnostics, already redacted by its provider.
struct DiagnosticSection {
    struct Item {
        QString key;
        QString value;
        friend bool operator==(const Item &, const Item &) = default;
    };
    // One event; a section lists them oldest first, so trimming drops the oldest.
    struct Entry {
        QDateTime at;
        QString level;
        QString subsystem;
        QString message;
        std::optional<QString> correlationID;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QString id;
    QString title;
    QString purpose;
    std::optional<QList<Item>> items;
    std::optional<QList<Entry>> entries;
    std::optional<QString> note;

    friend bool operator==(const DiagnosticSection &, const DiagnosticSection &) = default;

    QJsonObject toJson() const;
    static Json::Result<DiagnosticSection> fromJson(const QJsonObject &object);
};
