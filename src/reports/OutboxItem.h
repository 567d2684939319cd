#pragma once

#include "core/Json.h"
#include "reports/ReportVocabulary.h"

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

// One report waiting in the outbox, as "index.json" keeps it.
struct OutboxItem {
    enum class State { queued, sending, sent, failed, cancelled, expired };

    QString id; // the report's lower-case UUID, also its payload folder's name
    ReportKind kind = ReportKind::bug;
    QString summary;
    QDateTime created;
    State state = State::queued;
    qint64 attempts = 0;
    std::optional<QDateTime> nextAttempt; // earliest unforced upload
    std::optional<QDateTime> notBefore; // the service's Retry-After: earliest upload of any kind
    std::optional<QString> serverID;
    std::optional<QString> lastProblem;
    QStringList refused;
    qint64 attachmentCount = 0;
    bool hasDiagnostics = false;
    std::optional<QDateTime> sentAt;

    friend bool operator==(const OutboxItem &, const OutboxItem &) = default;

    bool isPending() const
    {
        return state == State::queued || state == State::sending || state == State::failed;
    }
    // What the outbox rows show, as of `now`.
    QString stateText(const QDateTime &now) const;

    // Only a canonical lower-case UUID names a payload folder, so no stored text can lead the
    // outbox to a path outside its own folder.
    static bool isSafeID(const QString &id);

    static QJsonArray encode(const QList<OutboxItem> &items);
    // Any element that does not decode makes the whole index unreadable.
    static Json::Result<QList<OutboxItem>> decode(const QJsonArray &array);
};

inline constexpr auto outboxStateNames =
    enumNames<OutboxItem::State>("queued", "sending", "sent", "failed", "cancelled", "expired");
