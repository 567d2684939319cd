#pragma once

#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The document of "ssrc.bakemacro": record the motion to a layout into one of the switcher's
// macros, with the switcher's own timed pauses between the steps.
struct SuperSourceMacroBake {
    qint64 superSource = 0;
    qint64 index = 0;
    QString name;
    QString notes;
    QList<SuperSourceBox> boxes;
    std::optional<SuperSourceArt> art;
    std::optional<SuperSourceBorder> border;
    SuperSourceAnimation animation;
    qint64 framesPerStep = 0;

    bool operator==(const SuperSourceMacroBake &) const = default;

    QJsonObject toJson() const;
    static std::optional<SuperSourceMacroBake> fromJson(const QJsonObject &object);
    static std::optional<SuperSourceMacroBake> fromJsonString(const QString &text);
};
