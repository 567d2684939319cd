#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The in-memory ledger of group erase presses and the wording derived from it. Plain values and
// pure functions, usable on any thread.

// Where one deck of a press stands; every case carries the sentence that explains it.
struct EraseState {
    enum class Kind {
        waiting,
        preflight,
        erasing,
        erasedConfirmed,
        erasedUnchecked,
        refused,
        notSent,
        noAnswer
    };
    Kind kind = Kind::waiting;
    QString text;

    bool isActive() const
    {
        return kind == Kind::waiting || kind == Kind::preflight || kind == Kind::erasing;
    }
    bool isErased() const { return kind == Kind::erasedConfirmed || kind == Kind::erasedUnchecked; }
    bool operator==(const EraseState &) const = default;
};

struct EraseRetraction {
    QString was;
    QDateTime at;
    bool operator==(const EraseRetraction &) const = default;
};

struct EraseEntry {
    QUuid id;
    QString name;
    QString host;
    QString sealAtPress;
    bool verifiedAtPress = false;
    std::optional<QString> transport;
    std::optional<QList<int>> bays;
    QString filesystem;
    QString phraseTyped;
    bool forced = false;
    qint64 attempt = 1;
    EraseState state;
    QString phase;
    QDateTime phaseSince;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    QString transcript;
    std::optional<QString> reread;
    std::optional<EraseRetraction> retracted;

    // Equal by what a reader of the run sees change: id, state, phase, attempt, re-read and end.
    bool operator==(const EraseEntry &other) const
    {
        return id == other.id && state == other.state && phase == other.phase && attempt == other.attempt &&
            reread == other.reread && finishedAt == other.finishedAt;
    }
};

struct EraseRun {
    struct Census {
        qint64 erased = 0;
        qint64 refused = 0;
        qint64 noAnswer = 0;
        qint64 notSent = 0;
        qint64 pending = 0;
        bool operator==(const Census &) const = default;
    };

    QUuid id;
    std::optional<QUuid> groupID;
    QString action;
    QDateTime startedAt;
    QList<QUuid> order;
    QHash<QUuid, EraseEntry> entries;
    std::optional<QDateTime> closedAt;

    QList<EraseEntry> rows() const;
    Census census() const;
    QStringList stillHoldingFootage() const;
    QString headline() const;
};

namespace EraseTense {
enum class Kind { preflight, erasing };
Kind kind(const QString &sentence);
} // namespace EraseTense

namespace EraseVerdict {
struct Resolved {
    QString verdict;
    bool erased = false;
    bool operator==(const Resolved &) const = default;
};
Resolved resolve(const QString &said, std::optional<qint64> clipsAfter);
} // namespace EraseVerdict

namespace EraseRoute {
QString sentence(const std::optional<QString> &transport);
} // namespace EraseRoute
