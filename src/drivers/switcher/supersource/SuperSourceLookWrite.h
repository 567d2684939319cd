#pragma once

#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The document of "ssrc.setlook": chosen fields of the art, the border, or both. A field whose
// mask bit is clear keeps the device's value.
struct SuperSourceLookWrite {
    qint64 superSource = 0;
    std::optional<SuperSourceArt> art;
    quint8 artMask = 0;
    std::optional<SuperSourceBorder> border;
    quint16 borderMask = 0;

    bool operator==(const SuperSourceLookWrite &) const = default;

    QJsonObject toJson() const;
    static std::optional<SuperSourceLookWrite> fromJson(const QJsonObject &object);
    static std::optional<SuperSourceLookWrite> fromJsonString(const QString &text);
};
