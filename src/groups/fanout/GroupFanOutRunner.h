#pragma once

#include "core/CancelToken.h"
#include "groups/fanout/GroupAction.h"
#include "groups/fanout/GroupFanOut.h"
#include "groups/fanout/MemberOutcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

// Runs group actions group by group: keeps each group's latest report (the action, when it was
// sent, each member's outcome and a summary of those that did not take it) for the group panel,
// and one watch per group, which a new send to the group replaces. One for the application;
// main thread only.
class GroupFanOutRunner : public QObject {
    Q_OBJECT

public:
    struct Report {
        QList<MemberOutcome> outcomes;
        std::optional<GroupAction> action;
        std::optional<QDateTime> at;
        // "2 of 5 did not take Record"; none while watching or when every member took it.
        std::optional<QString> exception;
    };

    static GroupFanOutRunner &shared();

    Report report(const QUuid &group) const;
    void update(const QUuid &group, const std::function<void(Report &)> &change);
    // Returns once the writes are made and the watch is started. `merging` keeps the members
    // not sent to this time and replaces those that were, by id.
    void send(const GroupAction &action, const QUuid &group, const QList<GroupFanOut::Target> &targets,
              bool merging);

Q_SIGNALS:
    void changed(const QUuid &group);

private:
    void settleException(const GroupAction &action, const QUuid &group);
    static QCoro::Task<> watch(QPointer<GroupFanOutRunner> runner, QUuid group,
                               QList<GroupFanOut::Watch> watched, GroupAction action, CancelToken cancel);

    QHash<QUuid, Report> reports_;
    QHash<QUuid, CancelToken> watches_;
};
