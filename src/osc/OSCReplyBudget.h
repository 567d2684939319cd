#pragma once

#include <QHash>
#include <QString>

// How many replies each sender host (any port) may be sent: a bucket per host holding `burst`,
// refilled at `perSecond`, on the program's clock. At most `maxTracked` hosts are kept; past that
// the one heard from longest ago is forgotten, so a sender of forged addresses cannot grow the
// table.
class OSCReplyBudget {
public:
    static constexpr qsizetype maxTracked = 256;

    OSCReplyBudget(double burst, double perSecond);

    // True when a reply may go to the host now; takes it from the host's share.
    bool admit(const QString &host, qint64 nowMs);
    void clear() { buckets_.clear(); }

private:
    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };
    double burst_;
    double perSecond_;
    QHash<QString, Bucket> buckets_;
};
