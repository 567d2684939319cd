#pragma once

#include "osc/OSCGroupFanOut.h"

// The OSC group command sent through the same fan-out as the group panel's own buttons, so an
// OSC record shows in the group's report and is confirmed member by member like a press.
class OSCGroupRunner final : public OSCGroupFanOut {
public:
    void send(OSCDeckVerb verb, const QUuid &group, const QList<Member> &members) override;
};
