#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"
#include "core/LogEntry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class Redactor;

// One stack frame as a crash source resolved it.
struct CrashFrame {
    QString image = QStringLiteral("?");
    QString uuid; // the image's identity in upper case; empty when unknown
    quint64 offset = 0; // into the image
    QString symbol; // "name + 12" where the offset into the symbol is known

    friend bool operator==(const CrashFrame &, const CrashFrame &) = default;
};

struct CrashThread {
    bool crashed = false;
    QString name;
    QList<CrashFrame> frames; // most recent call first

    friend bool operator==(const CrashThread &, const CrashThread &) = default;
};

// One crash, hang, uncaught exception or unclean exit, as stored and as sent. A plain value.
struct CrashRecord {
    // "ips" is our crash-report file, "metrickit" the runtime monitor, "nsexception" an uncaught
    // C++ exception, "session" an unclean exit found at the next start.
    enum class Source { ips, metrickit, nsexception, session };
    enum class Kind { crash, hang, cpu, diskWrites, abnormalExit, exception };
    enum class State { pending, sent, declined };

    QString id = newID();
    Source source = Source::ips;
    Kind kind = Kind::crash;
    QDateTime occurredAt;
    QString appVersion;
    QString build;
    QString osVersion;
    QString exceptionType;
    QString signal;
    QString codes;
    QString reason;
    qint64 durationMs = 0;
    QList<CrashThread> threads;
    QList<LogEntry> breadcrumbs;
    QString incidentKey;
    State state = State::pending;
    std::optional<QString> serverID;
    QString appImage;

    friend bool operator==(const CrashRecord &, const CrashRecord &) = default;

    // "EXC_BAD_ACCESS in T.f()": the exception type (or the kind) and the first own function
    // with a symbol in the crashed thread.
    QString title() const;
    // The upload document; only the reason, thread names and breadcrumb messages are redacted.
    QJsonObject payload(const Redactor &redactor, const std::optional<QString> &installID) const;

    QJsonObject toJson() const;
    static Json::Result<CrashRecord> fromJson(const QJsonObject &object);

    static QString newID(); // a random lower-case UUID
};

inline constexpr auto crashSourceNames =
    enumNames<CrashRecord::Source>("ips", "metrickit", "nsexception", "session");
inline constexpr auto crashKindNames =
    enumNames<CrashRecord::Kind>("crash", "hang", "cpu", "disk_writes", "abnormal_exit", "exception");
// The names the diagnostics section shows.
inline constexpr auto crashKindCaseNames =
    enumNames<CrashRecord::Kind>("crash", "hang", "cpu", "diskWrites", "abnormalExit", "exception");
inline constexpr auto crashStateNames = enumNames<CrashRecord::State>("pending", "sent", "declined");
