#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The outcome of naming one rack: which decks were left alone and why (their names, in rack
// order), how many members are unknown here, and how many decks carry the rack's name now.
struct RackNaming {
    QList<QString> recording;
    QList<QString> offline;
    QList<QString> unnumbered;
    QList<QString> unnameable;
    QList<QString> wrongUnit;
    int missing = 0;
    int named = 0;
    std::optional<QDateTime> at;

    bool operator==(const RackNaming &) const = default;
};
