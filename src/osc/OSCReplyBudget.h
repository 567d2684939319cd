#pragma once

#include <QHash>
#include <QString>

#include <optional>

// How many replies sender hosts (any port) may be sent, on the program's clock: buckets holding
// `burst`, refilled at `perSecond`. Split::eachHost gives every host a bucket of that size.
// Split::shared gives all hosts together one, in places: a host that asks while one of the
// `places` is free takes it, and keeps it while it asks again within `placeKeptMs`, so that
// addresses forged by the hundred, however fast they ask, take nothing from a host that was
// answered before they came. The budget is split in equal parts among the hosts holding a place
// that asked within the time a whole bucket takes to refill, and one part more for the hosts
// without a place that asked in that time, which share it equally (each at least one reply's
// worth). What the hosts holding a place have left of their parts is kept for them: every other
// host, holding a place or not, is answered only from what the budget holds beyond it, and a host
// that comes to hold a place starts with no more than that, so the parts never add up to more
// than the budget.
// At most `maxTracked` hosts are kept; past that the one without a place heard from longest ago
// is forgotten. A host that is not known starts with only what it could have earned since a host
// was last forgotten with its bucket short of full, so that a forgotten host comes back as empty
// as it left rather than with a fresh bucket.
class OSCReplyBudget {
public:
    static constexpr qsizetype maxTracked = 256;
    // As many as the senders the server is built to answer at once.
    static constexpr qsizetype places = 8;
    // A controller may send nothing while its operator does nothing: a quiet minute costs it no
    // place.
    static constexpr qint64 placeKeptMs = 60'000;

    enum class Split { eachHost, shared };

    OSCReplyBudget(double burst, double perSecond, Split split);

    // True when a reply may go to the host now; takes it from the host's share.
    bool admit(const QString &host, qint64 nowMs);
    void clear();

private:
    struct Bucket {
        double tokens = 0;
        qint64 refilledMs = 0;
        qint64 askedMs = 0;
        bool placed = false;
    };
    struct Share {
        double burst;
        double perSecond;
    };
    // The hosts other than the one asking, as they stand when it asks.
    struct Census {
        qsizetype held = 0;
        qsizetype askingHolders = 0;
        qsizetype askingNewcomers = 0;
    };

    bool admitShared(const QString &host, qint64 nowMs);
    Census takeCensus(const Bucket *asking, qint64 nowMs);
    // What the hosts holding a place that asked lately, other than `asking`, have left.
    double reserve(const Share &part, const Bucket *asking, qint64 nowMs);
    qint64 refillMs() const;
    Bucket &bucketFor(const QString &host, const Share &share, qint64 nowMs);
    void forgetOne(const Share &share, qint64 nowMs);
    static void refill(Bucket &bucket, const Share &share, qint64 nowMs);

    double burst_;
    double perSecond_;
    Split split_;
    Bucket together_;
    QHash<QString, Bucket> buckets_;
    std::optional<qint64> forgottenMs_;
};
