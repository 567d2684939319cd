/*
 * Turns a deck verb and its members into a group action and a target list, then passes both to the
 * shared fan-out runner.
 */
#include "osc/OSCGroupRunner.h"

#include "control/RouterController.h"
#include "groups/fanout/GroupAction.h"
#include "groups/fanout/GroupFanOutRunner.h"

namespace {
GroupAction actionFor(OSCDeckVerb verb)
{
    switch (verb) {
    case OSCDeckVerb::record:
        return GroupAction::recordAll();
    case OSCDeckVerb::stop:
        return GroupAction::stopAllExpectingStopped();
    case OSCDeckVerb::play:
        return GroupAction::playAll();
    }
    // Reaching this line is undefined behaviour, so a verb added to the enum needs its own case
    // above.
    Q_UNREACHABLE();
}
} // namespace

void OSCGroupRunner::send(OSCDeckVerb verb, const QUuid &group, const QList<Member> &members)
{
    QList<GroupFanOut::Target> targets;
    targets.reserve(members.size());
    for (const Member &member : members)
        targets.append({member.id, member.name, member.controller});
    GroupFanOutRunner::shared().send(actionFor(verb), group, targets, false);
}
