#include "core/LogEntry.h"

#include "core/JsonFields.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QLatin1StringView atKey("at");
const QLatin1StringView levelKey("level");
const QLatin1StringView subsystemKey("subsystem");
const QLatin1StringView messageKey("message");
const QLatin1StringView correlationKey("correlationID");

} // namespace

QJsonObject LogEntry::toJson() const
{
    QJsonObject object{
        {atKey, Json::dateText(at)},
        {levelKey, rawValue(level)},
        {subsystemKey, rawValue(subsystem)},
        {messageKey, message},
    };
    if (correlationID)
        object.insert(correlationKey, *correlationID);
    return object;
}

Json::Result<LogEntry> LogEntry::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto at = fields(Json::requiredDate(object, atKey));
    const auto levelText = fields(Json::requiredString(object, levelKey));
    const auto subsystemText = fields(Json::requiredString(object, subsystemKey));
    const auto message = fields(Json::requiredString(object, messageKey));
    const auto correlation = fields(Json::optionalString(object, correlationKey));
    const auto level = fields(logLevelFromRaw(levelText), levelKey, QLatin1StringView("a log level"));
    const auto subsystem =
        fields(logSubsystemFromRaw(subsystemText), subsystemKey, QLatin1StringView("a log category"));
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
