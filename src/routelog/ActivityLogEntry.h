#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One line of the activity journal: device work that went wrong or that the operator should
// know about. Stored as one JSON object per line of "activity.jsonl".
struct ActivityLogEntry {
    enum class Kind {
        clipFailed,
        clipMismatch,
        deckHeld,
        deckRecording,
        deckProblem,
        erase,
        eraseFailed,
        eraseDidNotTake,
        serverProblem,
        deviceError,
        deckRenamed,
    };
    // The step of the work during which it happened.
    enum class Phase { probe, resolve, connect, streaming, confirm, verify };

    QUuid id;
    QDateTime at;
    Kind kind = Kind::deviceError;
    QString device;
    QString host;
    QString subject;
    std::optional<Phase> phase;
    QString reason;
    QString detail;

    bool operator==(const ActivityLogEntry &) const = default;

    // Every kind but the three notices (deckRecording, erase, deckRenamed) is a failure.
    static bool isFailure(Kind kind);
    static QString rawValue(Kind kind);
    static QString rawValue(Phase phase);
    static std::optional<Kind> kindFromRaw(const QString &text);
    static std::optional<Phase> phaseFromRaw(const QString &text);

    // Dates as ISO 8601 in UTC with whole seconds ("2025-03-04T10:11:12Z").
    QJsonObject toJson() const;
    // None unless every key but "phase" is present with a value of the right shape.
    static std::optional<ActivityLogEntry> fromJson(const QJsonObject &object);

    // The entry as text: time stamp, kind, device, host, subject and phase on the first line,
    // then the reason's lines indented by four spaces and the detail's by eight.
    QString line() const;
};
