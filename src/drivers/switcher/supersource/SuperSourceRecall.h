#pragma once

#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The document of "ssrc.recall": move every box of a SuperSource to a layout, at once or
// animated, optionally setting the look with it.
struct SuperSourceRecall {
    qint64 superSource = 0;
    QList<SuperSourceBox> boxes;
    SuperSourceAnimation animation;
    std::optional<SuperSourceArt> art;
    std::optional<SuperSourceBorder> border;

    bool operator==(const SuperSourceRecall &) const = default;

    QJsonObject toJson() const;
    static std::optional<SuperSourceRecall> fromJson(const QJsonObject &object);
    static std::optional<SuperSourceRecall> fromJsonString(const QString &text);
};
