#pragma once

#include "osc/OSCReplyBudget.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// How much a sender's refused messages cost the server. Each refusal is answered with an error
// datagram several times the size of the request, and noted in the diagnostic log; without a
// bound, a stream of refused messages turns the server into an amplifier and pushes every other
// line out of the log. Kept per sender host (any port), on the program's clock.
class OSCRefusalLimit {
public:
    // Error replies: a bucket per host holding one full packet's worth, refilled at a pace no
    // controller that corrects its mistakes comes near.
    static constexpr double replyBurst = 64;
    static constexpr double repliesPerSecond = 8;
    // Log lines: the first refusal of a host is logged whole; the ones after it are counted
    // until the window ends, then logged as one line with the count.
    static constexpr qint64 logWindowMs = 10'000;
    static constexpr qsizetype maxTracked = OSCReplyBudget::maxTracked;

    // True when an error reply may go to the host now; takes it from the host's share.
    bool admitReply(const QString &host, qint64 nowMs);
    // True when this refusal is to be logged line by line; otherwise it has been counted.
    bool admitLog(const QString &host);
    // The hosts with refusals counted since their first line, and how many; starts every host
    // afresh.
    QList<QPair<QString, qint64>> takeCounted();
    void clear();

private:
    OSCReplyBudget replies_{replyBurst, repliesPerSecond, OSCReplyBudget::Split::eachHost};
    QHash<QString, qint64> logged_; // host: refusals counted but not logged since its line
};
