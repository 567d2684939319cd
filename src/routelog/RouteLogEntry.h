#pragma once

#include "core/PanelIdentity.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QTypeInfo>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

// The records of the route log: one entry per event of a device session, and the small values
// it is made of. Plain values, compared memberwise; used on the main thread only.

// Who made a change.
enum class RouteLogOrigin { here, elsewhere, whileAway, osc };

// Who holds a lock according to the device protocol.
enum class RouteLogOwner { thisMac, another, unattributed };

namespace RouteLogOrigins {
QString rawValue(RouteLogOrigin origin);
// The word used in sentences and exports ("this computer (name)", "another controller", …).
QString exportWord(RouteLogOrigin origin);
} // namespace RouteLogOrigins

namespace RouteLogOwners {
QString rawValue(RouteLogOwner owner);
}

// What a crosspoint carried before a change.
struct RouteLogPrior {
    struct Source {
        qint64 index = 0; // 0-based
        QString label;
        bool operator==(const Source &) const = default;
    };
    struct NotRouted {
        bool operator==(const NotRouted &) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown &) const = default;
    };
    std::variant<Source, NotRouted, Unknown> value = Unknown{};

    static RouteLogPrior source(qint64 index, const QString &label) { return {Source{index, label}}; }
    static RouteLogPrior notRouted() { return {NotRouted{}}; }
    static RouteLogPrior unknown() { return {Unknown{}}; }
    // The 0-based source routed before, when there was one.
    std::optional<qint64> sourceIndex() const;
    bool operator==(const RouteLogPrior &) const = default;
};

// One operator press (a take, a salvo or an undo) under which echoes are grouped and counted.
struct RouteLogAction {
    enum class Kind { take, preset, undo };

    QUuid id;
    QString label;
    Kind kind = Kind::take;
    qint64 expected = 0;
    // The OSC sender the press was made for; none for a press on this computer's own screen.
    std::optional<QString> via;

    bool operator==(const RouteLogAction &) const = default;
    static QString rawValue(Kind kind);
    // "OSC from <via>", or the export word of `here`.
    QString whoWords() const;
};

// Hashes a press id for the standard containers, whose elements stay where they are while
// they live, so that records can refer to a press's counts directly.
struct RouteLogPressIdHash {
    size_t operator()(const QUuid &id) const noexcept { return qHash(id); }
};

// What sort of event an entry records.
struct RouteLogKind {
    struct Route {
        bool operator==(const Route &) const = default;
    };
    struct Lock {
        bool locked = false;
        RouteLogOwner owner = RouteLogOwner::unattributed;
        bool operator==(const Lock &) const = default;
    };
    struct Connected {
        bool operator==(const Connected &) const = default;
    };
    struct LinkLost {
        std::optional<QString> reason;
        bool operator==(const LinkLost &) const = default;
    };
    struct LinkBack {
        double after = 0; // seconds away
        qint64 differed = 0;
        bool operator==(const LinkBack &) const = default;
    };
    struct Refused {
        QString message;
        // The take the refusal answers ("Cam 3 → Program"), where the device said which.
        std::optional<QString> take;
        bool operator==(const Refused &) const = default;
    };
    std::variant<Route, Lock, Connected, LinkLost, LinkBack, Refused> value = Route{};

    bool isRoute() const { return std::holds_alternative<Route>(value); }
    bool isLock() const { return std::holds_alternative<Lock>(value); }
    bool operator==(const RouteLogKind &) const = default;
};

// The press or the away window an entry belongs to.
struct RouteLogBatch {
    // Every echo of a press holds the one copy of its action (never none).
    struct Press {
        std::shared_ptr<const RouteLogAction> action;
        bool operator==(const Press &other) const { return *action == *other.action; }
    };
    struct Window {
        QUuid id;
        bool operator==(const Window &) const = default;
    };
    std::variant<Press, Window> value;
    bool operator==(const RouteLogBatch &) const = default;
};

// How an entry's attribution is known.
struct RouteLogProof {
    struct Echoed {
        qint64 ms = 0;
        bool operator==(const Echoed &) const = default;
    };
    struct OscEchoed {
        qint64 ms = 0;
        QString from;
        bool operator==(const OscEchoed &) const = default;
    };
    struct Unmatched {
        bool operator==(const Unmatched &) const = default;
    };
    struct ComparedAfterReconnect {
        bool operator==(const ComparedAfterReconnect &) const = default;
    };
    struct LockAttributed {
        bool operator==(const LockAttributed &) const = default;
    };
    struct LockUnattributed {
        bool operator==(const LockUnattributed &) const = default;
    };
    struct LockForOSC {
        QString from;
        bool operator==(const LockForOSC &) const = default;
    };
    struct Transport {
        bool operator==(const Transport &) const = default;
    };
    struct NamedByPeer {
        QString name;
        std::optional<QString> address;
        bool operator==(const NamedByPeer &) const = default;
    };
    struct SeenAtPanelProxy {
        PanelIdentity panel;
        bool operator==(const SeenAtPanelProxy &) const = default;
    };
    struct LockSeenAtPanelProxy {
        PanelIdentity panel;
        bool operator==(const LockSeenAtPanelProxy &) const = default;
    };
    std::variant<Echoed, OscEchoed, Unmatched, ComparedAfterReconnect, LockAttributed, LockUnattributed,
                 LockForOSC, Transport, NamedByPeer, SeenAtPanelProxy, LockSeenAtPanelProxy>
        value = Unmatched{};

    // The explanation shown for the proof.
    QString sentence() const;
    bool operator==(const RouteLogProof &) const = default;
};

// One event of a device session.
//
// A route entry's three texts are made from its own fields whenever they are read, and never
// kept: a salvo's thousands of echoes mostly fall out of the log unread, and a log that is read
// whole (a search, an export) would otherwise hold every text beside the fields it is made of,
// several times the entry's size at the longest labels. An entry is read and written on the main
// thread only.
struct RouteLogEntry {
    QUuid id;
    qint64 seq = 0;
    QDateTime at;
    QString clockText;
    QString dateKey;
    RouteLogKind kind;
    std::optional<RouteLogOrigin> origin;
    std::optional<RouteLogBatch> batch;
    RouteLogProof proof; // changeable
    qint64 level = 0;
    QString levelName;
    qint64 destination = -1;
    QString destinationLabel;
    RouteLogPrior prior;
    std::optional<qint64> to;
    QString toLabel;
    std::optional<qint64> roundTrip;
    std::optional<QString> peer; // changeable
    std::optional<QString> peerAddress; // changeable
    std::optional<PanelIdentity> panel; // changeable

    // "IN   3  Cam 3         -> OUT   5  Monitor A   (was IN   1  Black)", or the event's words.
    QString body() const;
    // The line as shown and exported.
    QString sentence() const; // changeable
    // The lower-cased words a search of the log is matched against.
    QString searchKey() const; // changeable
    // A route entry's texts are made when read, padded to `portDigits` as at recording.
    void makeRouteTextsOnRead(qint64 portDigits);
    void setTexts(const QString &body, const QString &sentence, const QString &searchKey);
    void setSentence(const QString &sentence);
    void setSearchKey(const QString &searchKey);

    bool operator==(const RouteLogEntry &other) const;

    // The short attribution column of the route-log sheet.
    QString whoLabel() const;
    // The long attribution.
    QString whoInFull() const;
    // The press the entry was echoed for, when it belongs to one.
    const RouteLogAction *press() const;
    // What the entry holds, its fields and the texts it keeps (the clock texts and a press's
    // action, shared by many entries, left out), in bytes.
    qint64 heldBytes() const;
    // The away window the entry belongs to, when it belongs to one.
    std::optional<QUuid> window() const;

private:
    // Which texts are made from the fields when read.
    enum Pending : quint8 { none = 0, pendingBody = 1, pendingSentence = 2, pendingSearchKey = 4 };
    // The texts set in words of their own (an event's, an attribution's), apart from the fields:
    // most entries are routes whose texts are all made from their fields, and hold none.
    struct Texts {
        QString body;
        QString sentence;
        QString searchKey;
    };
    const Texts &texts() const;
    Texts &ownTexts();

    std::shared_ptr<const Texts> texts_;
    quint8 pending_ = none;
    quint8 portDigits_ = 0;
};

// No member points into the entry itself, so a list may move entries as bytes: a press's
// echoes are prepended by the thousand while the oldest fall off the other end.
Q_DECLARE_TYPEINFO(RouteLogEntry, Q_RELOCATABLE_TYPE);

// A crosspoint this application has just sent and whose echo the log waits for.
struct RouteLogExpectation {
    qint64 destination = 0;
    qint64 level = 0;
    qint64 source = 0;
    QDateTime at;
    std::optional<RouteLogAction> action;
    bool operator==(const RouteLogExpectation &) const = default;
};

// A lock change sent on behalf of an OSC sender and not yet seen.
struct RouteLogLockRequest {
    qint64 destination = 0;
    bool locked = false;
    QString via;
    QDateTime at;
    bool operator==(const RouteLogLockRequest &) const = default;
};

// A crosspoint slot: the key of the map from a slot to its newest route entry.
struct RouteLogSlot {
    qint64 level = 0;
    qint64 destination = 0;
    bool operator==(const RouteLogSlot &) const = default;
};

inline size_t qHash(const RouteLogSlot &slot, size_t seed = 0) noexcept
{
    return qHashMulti(seed, slot.level, slot.destination);
}
