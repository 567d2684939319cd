/*
 * Turns journal entries into JSON objects and back, and into indented text for reading. Kind and
 * phase travel as names from two tables that serve both directions, so what toJson() writes
 * fromJson() can read. Reading is all or nothing: one missing, mistyped or unknown value rejects
 * the whole object, so a caller never gets a half-filled entry.
 */
#include "routelog/ActivityLogEntry.h"

#include "core/EnumNames.h"

#include <QJsonValue>
#include <QStringList>

#include <array>

namespace {
// The names stand in the order of the enumerators and are what the file stores. Renaming one makes
// fromJson() reject the lines written with the old name.
constexpr auto kindNames = enumNames<ActivityLogEntry::Kind>(
    "clipFailed", "clipMismatch", "deckHeld", "deckRecording", "deckProblem", "erase", "eraseFailed",
    "eraseDidNotTake", "serverProblem", "deviceError", "deckRenamed");

constexpr auto phaseNames =
    enumNames<ActivityLogEntry::Phase>("probe", "resolve", "connect", "streaming", "confirm", "verify");

// Splits at every line-break character and drops empty lines.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A "\r\n" pair needs no special case: the '\r' ends the line, and the '\n' then finds
        // nothing collected and adds none.
        if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029) {
            if (!current.isEmpty())
                lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

std::optional<QString> stringAt(const QJsonObject &object, const QString &key)
{
    // A missing key gives an undefined value, which is no string, so absent and mistyped keys both
    // end as none. An empty string is still a value.
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

bool ActivityLogEntry::isFailure(Kind kind)
{
    // The notices are listed, not the failures, so a newly added kind counts as a failure until it
    // is named here.
    return kind != Kind::deckRecording && kind != Kind::erase && kind != Kind::deckRenamed;
}

QString ActivityLogEntry::rawValue(Kind kind)
{
    return kindNames.rawValue(kind);
}

QString ActivityLogEntry::rawValue(Phase phase)
{
    return phaseNames.rawValue(phase);
}

std::optional<ActivityLogEntry::Kind> ActivityLogEntry::kindFromRaw(const QString &text)
{
    return kindNames.fromRaw(text);
}

std::optional<ActivityLogEntry::Phase> ActivityLogEntry::phaseFromRaw(const QString &text)
{
    return phaseNames.fromRaw(text);
}

QJsonObject ActivityLogEntry::toJson() const
{
    // The time loses its milliseconds here, so an entry read back may differ from the one in
    // memory under operator==.
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("at"), at.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("device"), device},
        {QStringLiteral("host"), host},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("detail"), detail},
    };
    // An entry without a phase has no such key at all, which fromJson() accepts as no phase.
    if (phase)
        object.insert(QStringLiteral("phase"), rawValue(*phase));
    return object;
}

std::optional<ActivityLogEntry> ActivityLogEntry::fromJson(const QJsonObject &object)
{
    const std::optional<QString> id = stringAt(object, QStringLiteral("id"));
    const std::optional<QString> at = stringAt(object, QStringLiteral("at"));
    const std::optional<QString> kind = stringAt(object, QStringLiteral("kind"));
    const std::optional<QString> device = stringAt(object, QStringLiteral("device"));
    const std::optional<QString> host = stringAt(object, QStringLiteral("host"));
    const std::optional<QString> subject = stringAt(object, QStringLiteral("subject"));
    const std::optional<QString> reason = stringAt(object, QStringLiteral("reason"));
    const std::optional<QString> detail = stringAt(object, QStringLiteral("detail"));
    if (!id || !at || !kind || !device || !host || !subject || !reason || !detail)
        return std::nullopt;
    ActivityLogEntry entry;
    entry.id = QUuid::fromString(*id);
    entry.at = QDateTime::fromString(*at, Qt::ISODate);
    const std::optional<Kind> parsedKind = kindFromRaw(*kind);
    // Text that is no UUID parses to the null UUID, so the null check also catches malformed ids.
    if (entry.id.isNull() || !entry.at.isValid() || !parsedKind)
        return std::nullopt;
    entry.kind = *parsedKind;
    const QJsonValue phase = object.value(QStringLiteral("phase"));
    // A string must name a known phase; an absent or null value means none; a value of another
    // type, such as a number, rejects the entry.
    if (phase.isString()) {
        entry.phase = phaseFromRaw(phase.toString());
        if (!entry.phase)
            return std::nullopt;
    } else if (!phase.isUndefined() && !phase.isNull()) {
        return std::nullopt;
    }
    entry.device = *device;
    entry.host = *host;
    entry.subject = *subject;
    entry.reason = *reason;
    entry.detail = *detail;
    return entry;
}

QString ActivityLogEntry::line() const
{
    // Shown in local time, although toJson() stores UTC, so the same entry can show another hour
    // or even another day than its line in the file.
    QString out = at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") +
        rawValue(kind) + QStringLiteral("  ") + device;
    if (!host.isEmpty())
        out += QStringLiteral(" (") + host + u')';
    if (!subject.isEmpty())
        out += QStringLiteral("  ") + subject;
    if (phase)
        out += QStringLiteral("  [") + rawValue(*phase) + u']';
    // The reason comes from a device and may span lines: "a\n\nb" gives two indented lines,
    // without a blank one between them.
    for (const QString &line : nonEmptyLines(reason))
        out += QStringLiteral("\n    ") + line;
    for (const QString &line : nonEmptyLines(detail))
        out += QStringLiteral("\n        ") + line;
    return out;
}
