#pragma once

#include "core/AccentColor.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The summary a sidebar row shows under its name: a count clause and a roster of tinted runs.
struct CompositeSummary {
    enum class Tint { routine, recording, offline };
    struct Run {
        QUuid id = QUuid::createUuid(); // a run's identity in one list only
        QString text;
        Tint tint = Tint::routine;
    };
    QString countClause;
    QList<Run> roster;
};

// The group row's symbol badge; no tint means the application's accent colour.
struct GroupBadge {
    QString symbol;
    std::optional<::Tint> tint;
    bool isLive = false;
    bool operator==(const GroupBadge &) const = default;
};
