#include "reports/ReportContext.h"

#include "core/Graphemes.h"
#include "core/HashCombine.h"
#include "core/TextRules.h"

const ReportContext &ReportContext::menu()
{
    static const ReportContext context;
    return context;
}

QString ReportContext::suggestedSummary() const
{
    if (message.isEmpty())
        return {};
    qsizetype start = 0;
    while (start < message.size() && isLineBreak(message.at(start)))
        ++start;
    QString line = message;
    if (start < message.size()) {
        qsizetype end = start;
        while (end < message.size() && !isLineBreak(message.at(end)))
            ++end;
        line = message.mid(start, end - start);
    }
    return Graphemes::prefix(line, 120);
}

QJsonObject ReportContext::toJson() const
{
    QJsonObject object{
        {QStringLiteral("source"), reportSourceNames.rawValue(source)},
        {QStringLiteral("errorCategory"), errorCategory},
        {QStringLiteral("errorCode"), errorCode},
        {QStringLiteral("operation"), operation},
        {QStringLiteral("correlationID"), correlationID},
        {QStringLiteral("message"), message},
        {QStringLiteral("deviceKind"), deviceKind},
    };
    if (occurredAt)
        object.insert(QStringLiteral("occurredAt"), Json::dateText(*occurredAt));
    return object;
}

Json::Result<ReportContext> ReportContext::fromJson(const QJsonObject &object)
{
    const auto source = Json::requiredString(object, QLatin1StringView("source"));
    if (!source)
        return std::unexpected(source.error());
    const auto parsedSource = reportSourceNames.fromRaw(*source);
    if (!parsedSource)
        return std::unexpected(
            Json::wrongType(QLatin1StringView("source"), QLatin1StringView("report source")));
    ReportContext context;
    context.source = *parsedSource;
    const std::pair<QLatin1StringView, QString *> texts[] = {
        {QLatin1StringView("errorCategory"), &context.errorCategory},
        {QLatin1StringView("errorCode"), &context.errorCode},
        {QLatin1StringView("operation"), &context.operation},
        {QLatin1StringView("correlationID"), &context.correlationID},
        {QLatin1StringView("message"), &context.message},
        {QLatin1StringView("deviceKind"), &context.deviceKind},
    };
    for (const auto &[key, field] : texts) {
        const auto value = Json::requiredString(object, key);
        if (!value)
            return std::unexpected(value.error());
        *field = *value;
    }
    const auto occurred = Json::optionalDate(object, QLatin1StringView("occurredAt"));
    if (!occurred)
        return std::unexpected(occurred.error());
    context.occurredAt = *occurred;
    return context;
}

size_t qHash(const ReportContext &context, size_t seed)
{
    return HashCombine(seed)
        .add(reportSourceNames.rawValue(context.source))
        .add(context.errorCategory)
        .add(context.errorCode)
        .add(context.operation)
        .add(context.correlationID)
        .add(context.occurredAt)
        .add(context.message)
        .add(context.deviceKind)
        .value();
}
