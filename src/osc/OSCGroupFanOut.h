#pragma once

#include "osc/OSCCommand.h"

#include <QList>
#include <QString>
#include <QUuid>

class RouterController;

// What the OSC group command needs of the device groups' fan-out: start a group's record, stop
// or play on its members, as the group's own buttons do, replacing the group's report with a
// fresh starting outcome per member. It returns at once; the writing, confirming and reporting
// happen in the fan-out's own task. Installed by the groups side when it starts.
class OSCGroupFanOut {
public:
    struct Member {
        QUuid id;
        QString name;
        RouterController *controller = nullptr;
    };

    virtual ~OSCGroupFanOut() = default;
    virtual void send(OSCDeckVerb verb, const QUuid &group, const QList<Member> &members) = 0;
};
