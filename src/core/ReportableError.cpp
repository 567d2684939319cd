#include "core/ReportableError.h"

#include "core/EnumNames.h"
#include "core/JsonFields.h"

namespace {
constexpr auto expectationNames = enumNames<ReportableError::Expectation>("expected", "unexpected");
} // namespace

namespace {

const QLatin1StringView categoryKey("category");
const QLatin1StringView codeKey("code");
const QLatin1StringView operationKey("operation");
const QLatin1StringView messageKey("message");
const QLatin1StringView correlationKey("correlationID");
const QLatin1StringView atKey("at");
const QLatin1StringView expectationKey("expectation");
const QLatin1StringView deviceKindKey("deviceKind");

} // namespace

QString rawValue(ReportableError::Expectation expectation)
{
    return expectationNames.rawValue(expectation);
}

std::optional<ReportableError::Expectation> ReportableError::expectationFromRaw(QStringView text)
{
    return expectationNames.fromRaw(text);
}

QJsonObject ReportableError::toJson() const
{
    return QJsonObject{
        {categoryKey, category},
        {codeKey, code},
        {operationKey, operation},
        {messageKey, message},
        {correlationKey, correlationID},
        {atKey, Json::dateText(at)},
        {expectationKey, rawValue(expectation)},
        {deviceKindKey, deviceKind},
    };
}

Json::Result<ReportableError> ReportableError::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    ReportableError error;
    for (auto [key, field] : {std::pair{categoryKey, &error.category},
                              {codeKey, &error.code},
                              {operationKey, &error.operation},
                              {messageKey, &error.message},
                              {correlationKey, &error.correlationID},
                              {deviceKindKey, &error.deviceKind}})
        *field = fields(Json::requiredString(object, key));
    error.at = fields(Json::requiredDate(object, atKey));
    const auto expectationText = fields(Json::requiredString(object, expectationKey));
    error.expectation = fields(expectationFromRaw(expectationText), expectationKey,
                               QLatin1StringView("\"expected\" or \"unexpected\""));
    if (!fields)
        return fields.failure();
    return error;
}

size_t qHash(const ReportableError &error, size_t seed)
{
    return qHashMulti(seed, error.category, error.code, error.operation, error.message, error.correlationID,
                      error.at, qToUnderlying(error.expectation), error.deviceKind);
}
