#pragma once

#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The document of "ssrc.setbox": chosen fields of one box. `box` is complete; `mask` says
// which of its fields to apply (bit n = box field n).
struct SuperSourceBoxWrite {
    qint64 superSource = 0;
    qint64 index = 0;
    SuperSourceBox box;
    quint16 mask = 0;

    bool operator==(const SuperSourceBoxWrite &) const = default;

    QJsonObject toJson() const;
    static std::optional<SuperSourceBoxWrite> fromJson(const QJsonObject &object);
    static std::optional<SuperSourceBoxWrite> fromJsonString(const QString &text);
};
