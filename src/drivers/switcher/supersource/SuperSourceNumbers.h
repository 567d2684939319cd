#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

// The small number rules every SuperSource value shares: decimal integers in the one-line
// forms, positions taken to the nearest whole unit with halves away from zero, and numbers
// written as the shortest text that reads back the same.
namespace SuperSourceNumbers {

// Digits with an optional leading "+" or "-" and nothing else, within 64 bits.
std::optional<qint64> decimalInteger(QStringView text);
// Nearest integer, halves away from zero; values beyond 64 bits are clamped.
qint64 nearest(double value);
// A whole value as a decimal integer without a point; any other as the shortest fixed-point
// text that reads back as the same double.
QString shortestNumber(double value);
inline QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Strict JSON reading: every field required, a missing or mistyped key fails the document.
class Reader {
public:
    explicit Reader(const QJsonObject &object)
        : object_(object)
    { }
    qint64 integer(QLatin1StringView key);
    bool boolean(QLatin1StringView key);
    QString string(QLatin1StringView key);
    // Missing or null is none; anything else must be an integer.
    std::optional<qint64> optionalInteger(QLatin1StringView key);
    // Missing or null is none; anything else must be an object.
    std::optional<QJsonObject> optionalObject(QLatin1StringView key);
    QJsonObject object(QLatin1StringView key);
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    const QJsonObject &object_;
    bool ok_ = true;
};

// The object of a JSON document given as text; none when the text is not one JSON object.
std::optional<QJsonObject> documentObject(const QString &text);
QString compact(const QJsonObject &object);

} // namespace SuperSourceNumbers
