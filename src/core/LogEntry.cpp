#include "core/LogEntry.h"

#include "core/JsonFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QLatin1StringView logAtKey("at");
const QLatin1StringView logLevelKey("level");
const QLatin1StringView logSubsystemKey("subsystem");
const QLatin1StringView logMessageKey("message");
const QLatin1StringView logCorrelationKey("correlationID");

} // namespace

QJsonObject LogEntry::toJson() const
{
    QJsonObject object{
        {logAtKey, Json::dateText(at)},
        {logLevelKey, rawValue(level)},
        {logSubsystemKey, rawValue(subsystem)},
        {logMessageKey, message},
    };
    if (correlationID)
        object.insert(logCorrelationKey, *correlationID);
    return object;
}

Json::Result<LogEntry> LogEntry::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto at = fields(Json::requiredDate(object, logAtKey));
    const auto levelText = fields(Json::requiredString(object, logLevelKey));
    const auto subsystemText = fields(Json::requiredString(object, logSubsystemKey));
    const auto message = fields(Json::requiredString(object, logMessageKey));
    const auto correlation = fields(Json::optionalString(object, logCorrelationKey));
    const auto level = fields(logLevelFromRaw(levelText), logLevelKey, QLatin1StringView("a log level"));
    const auto subsystem =
        fields(logSubsystemFromRaw(subsystemText), logSubsystemKey, QLatin1StringView("a log category"));
    if (!fields)
        return fields.failure();
    return LogEntry{at, level, subsystem, message, correlation};
}

QByteArray LogEntry::toLine() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact) + '\n';
}

Json::Result<LogEntry> LogEntry::fromLine(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(QStringLiteral("The line is not a JSON object."));
    return fromJson(document.object());
}

size_t qHash(const LogEntry &entry, size_t seed)
{
    return qHashMulti(seed, entry.at, qToUnderlying(entry.level), qToUnderlying(entry.subsystem),
                      entry.message, entry.correlationID.has_value(),
                      entry.correlationID.value_or(QString()));
}
