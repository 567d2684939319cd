#pragma once

#include "core/CancelToken.h"
#include "groups/fanout/GroupAction.h"
#include "groups/fanout/MemberOutcome.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class RouterController;

// Sends one group action to every member, then watches the members' controllers every 200 ms
// for up to 20 checks and settles each member in the operator's words. Main thread only.
namespace GroupFanOut {

constexpr qint64 checkIntervalMs = 200;
constexpr int checkCount = 20;

struct Target {
    QUuid id;
    QString name;
    QPointer<RouterController> controller; // shared, not owned
};

struct Watch {
    QUuid id;
    QPointer<RouterController> controller;
    bool wasAlready = false;
    bool wasConnected = false;
};

struct Begun {
    QList<MemberOutcome> outcomes;
    QList<Watch> watched;
};

using Mark = std::function<void(const QUuid &, const MemberOutcome::State &)>;

// Decides every member's starting outcome, then writes to the members that get the action.
Begun begin(const GroupAction &action, const QList<Target> &members);
// One check of the members still pending: marks and drops those a rule settles.
void check(const QList<Watch> &watched, const GroupAction &action, QSet<QUuid> &pending, const Mark &mark);
// Watches until every member is settled, the 20th check, or the token is cancelled (then
// silently).
QCoro::Task<> confirm(QList<Watch> watched, GroupAction action, Mark mark, CancelToken cancel);

} // namespace GroupFanOut
