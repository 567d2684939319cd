#pragma once

#include "groups/fanout/GroupTint.h"

#include <QString>
#include <QUuid>

// Where one member of a group stands after a group action was sent to it.
struct MemberOutcome {
    struct State {
        // The first six carry a text; the fan-out makes refused, unsupported and the plain
        // states, the group panel the deck-erase ones (working, erased, erasedUnchecked, inDoubt).
        enum class Kind {
            working,
            erased,
            erasedUnchecked,
            refused,
            unsupported,
            inDoubt,
            sending,
            took,
            already,
            silent,
            dropped,
            offline,
            unconfirmable,
            asked,
        };
        Kind kind = Kind::sending;
        QString text;

        QString symbol() const;
        GroupTint tint() const;
        // The outcome in the operator's words, given the action's done word.
        QString detail(const QString &doneWord) const;
        // Whether the summary counts the member among those that did not take the action.
        bool isNotTaken() const;
        bool operator==(const State &) const = default;
    };

    QUuid id;
    QString name;
    State state;

    bool operator==(const MemberOutcome &) const = default;
};
