#pragma once

#include <QHash>
#include <QString>

#include <expected>
#include <map>
#include <optional>

// Who holds the places of a listener that many hosts share, and when a newcomer may take a place
// from another host. A connection that has sent a complete message within the silence time, or
// whose request is being answered, is live and keeps its place. One that has sent nothing for that
// long, whether or not it ever spoke, is silent: once every place is taken, a newcomer whose host
// holds fewer places than the silent connection's host gets that place. A host takes at most one
// place from others per eviction interval, so a host that reconnects over and over gains nothing
// by it. Times are monotonic milliseconds.
class FairPlaces {
public:
    struct Limits {
        int places = 0;
        int perHost = 0;
        qint64 silenceMs = 0;
        qint64 evictionIntervalMs = 0;
    };
    enum class Refusal { hostFull, allTaken };
    // The newcomer holds a place; `evicted` names the place it took, whose connection the caller ends.
    struct Admission {
        std::optional<quint64> evicted;
    };

    explicit FairPlaces(const Limits &limits)
        : limits_(limits)
    { }

    // `place` is the caller's key for the connection, unique while it is held.
    std::expected<Admission, Refusal> admit(quint64 place, const QString &host, qint64 nowMs);
    // A complete message came on the place.
    void heard(quint64 place, qint64 nowMs);
    // The place's request is complete and is being answered: it stays live until released.
    void answering(quint64 place);
    void release(quint64 place);
    void clear();

private:
    struct Place {
        QString host;
        qint64 heardMs = 0;
        bool answering = false;
    };

    std::optional<quint64> silentPlaceFor(const QString &host, const QHash<QString, int> &held,
                                          qint64 nowMs) const;

    const Limits limits_;
    std::map<quint64, Place> places_;
    // When each host last took a place from another. Each such place had been silent for the
    // silence time, so only so many can go in an interval: the table stays small.
    QHash<QString, qint64> tookAt_;
};
