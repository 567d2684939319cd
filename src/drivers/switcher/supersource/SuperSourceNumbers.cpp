/*
 * Supplies the number parsing, rounding and formatting and the strict JSON reading that the
 * SuperSource documents share. Reader methods return a usable default on a bad key and only set a
 * flag, so callers read all fields first and must check ok() before using the result.
 */
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include "core/Json.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>

namespace SuperSourceNumbers {

std::optional<qint64> decimalInteger(QStringView text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong alone would also accept surrounding spaces. "+12" passes,
    // while " 12", "1.5" and a lone "-" do not.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits alone can still exceed 64 bits, in which case ok is false and there is no value.
    return ok ? std::optional(value) : std::nullopt;
}

qint64 nearest(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    // The bounds lie just inside the 64-bit limits of about 9.22e18, since casting a double
    // outside them is undefined. Infinities are caught here too.
    if (rounded >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString shortestNumber(double value)
{
    // Large enough for fixed notation at its longest: the greatest doubles take 309 digits, the
    // smallest more than 320 decimals.
    char buffer[400];
    // The size limit keeps the cast within 64 bits. Negative zero comes out as "0".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
        return QString::number(qint64(value));
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

qint64 Reader::integer(QLatin1StringView key)
{
    const std::optional<qint64> value = Json::integer(object_.value(key));
    if (!value)
        ok_ = false;
    return value.value_or(0);
}

bool Reader::boolean(QLatin1StringView key)
{
    const QJsonValue value = object_.value(key);
    if (!value.isBool())
        ok_ = false;
    return value.toBool();
}

QString Reader::string(QLatin1StringView key)
{
    const QJsonValue value = object_.value(key);
    if (!value.isString())
        ok_ = false;
    return value.toString();
}

std::optional<qint64> Reader::optionalInteger(QLatin1StringView key)
{
    const QJsonValue value = object_.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A mistyped value also gives none, so only ok() tells it from a missing one.
    const std::optional<qint64> number = Json::integer(value);
    if (!number)
        ok_ = false;
    return number;
}

std::optional<QJsonObject> Reader::optionalObject(QLatin1StringView key)
{
    const QJsonValue value = object_.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A value of another type gives an empty object rather than none; the flag is what rejects it.
    if (!value.isObject())
        ok_ = false;
    return value.toObject();
}

QJsonObject Reader::object(QLatin1StringView key)
{
    const QJsonValue value = object_.value(key);
    if (!value.isObject())
        ok_ = false;
    return value.toObject();
}

std::optional<QJsonObject> documentObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace SuperSourceNumbers
