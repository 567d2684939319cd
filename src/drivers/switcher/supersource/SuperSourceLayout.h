#pragma once

#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A named, grouped arrangement of a SuperSource's boxes, with the look it was saved with.
struct SuperSourceLayout {
    QUuid id = QUuid::createUuid();
    QString name;
    QString group; // empty: no group
    QList<SuperSourceBox> boxes; // box 0 first
    qint64 sortIndex = 0;
    std::optional<SuperSourceArt> art;
    std::optional<SuperSourceBorder> border;

    bool operator==(const SuperSourceLayout &) const = default;

    // Whether the switcher's live boxes show this layout now.
    bool matches(const QList<SuperSourceBox> &live) const;
    bool carriesLook() const { return art || border; }
    int activeBoxCount() const;

    QJsonObject toJson() const;
    static std::optional<SuperSourceLayout> fromJson(const QJsonObject &object);
};

// Strict readers of the box lists inside documents: every element must be a valid box object.
namespace SuperSourceBoxes {
QJsonArray toJson(const QList<SuperSourceBox> &boxes);
std::optional<QList<SuperSourceBox>> fromJson(const QJsonValue &value);
} // namespace SuperSourceBoxes
