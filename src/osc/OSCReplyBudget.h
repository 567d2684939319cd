#pragma once

#include <QHash>
#include <QString>

#include <optional>

// How many replies sender hosts (any port) may be sent, on the program's clock: buckets holding
// `burst`, refilled at `perSecond`. Split::eachHost gives every host a bucket of that size.
// Split::shared gives all hosts together one, and each host that asked within the time a whole
// bucket takes to refill an equal part of it (at least one reply's worth), so that however many
// addresses a sender forges, they take no more than the bucket, and one host cannot take every
// other host's part.
// At most `maxTracked` hosts are kept; past that the one heard from longest ago is forgotten.
// A host that is not known starts with only what it could have earned since a host was last
// forgotten with its bucket short of full, so that a forgotten host comes back as empty as it
// left rather than with a fresh bucket.
class OSCReplyBudget {
public:
    static constexpr qsizetype maxTracked = 256;

    enum class Split { eachHost, shared };

    OSCReplyBudget(double burst, double perSecond, Split split);

    // True when a reply may go to the host now; takes it from the host's share.
    bool admit(const QString &host, qint64 nowMs);
    void clear();

private:
    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };
    struct Share {
        double burst;
        double perSecond;
    };

    Share shareFor(const QString &host, qint64 nowMs) const;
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
