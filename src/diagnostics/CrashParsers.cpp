#include "diagnostics/CrashParsers.h"

#include <QChar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include "core/Clock.h"

#include <cstring>
#include <signal.h>

namespace {

constexpr qsizetype framesPerThread = 64;

std::optional<QJsonObject> objectOf(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString textOr(const QJsonObject &object, QStringView key, const QString &fallback = {})
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return {};
        objects.append(element.toObject());
    }
    return objects;
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    return Json::integer(value);
}

quint64 unsignedOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    if (const auto whole = Json::integer(value))
        return *whole < 0 ? 0 : quint64(*whole);
    const double number = value.toDouble();
    return number > 0 && number < 1.8e19 ? quint64(number) : 0;
}

QList<CrashFrame> framesOf(const QJsonObject &thread, const QList<QJsonObject> &images)
{
    QList<CrashFrame> frames;
    for (const QJsonObject &object : objectsOf(thread.value(u"frames")).mid(0, framesPerThread)) {
        const auto index = wholeNumber(object.value(u"imageIndex"));
        const QJsonObject image =
            index && *index >= 0 && *index < images.size() ? images[*index] : QJsonObject();
        CrashFrame frame;
        frame.symbol = textOr(object, u"symbol");
        if (const auto location = wholeNumber(object.value(u"symbolLocation"));
            location && !frame.symbol.isEmpty())
            frame.symbol += QStringLiteral(" + ") + QString::number(*location);
        frame.image = textOr(image, u"name", QStringLiteral("?"));
        frame.uuid = textOr(image, u"uuid").toUpper();
        frame.offset = unsignedOf(object.value(u"imageOffset"));
        frames.append(frame);
    }
    return frames;
}

QStringList reasonLines(const QJsonObject &body)
{
    QStringList lines;
    const QJsonValue asi = body.value(u"asi");
    if (asi.isObject()) {
        const QJsonObject info = asi.toObject();
        QStringList keys = info.keys();
        std::ranges::sort(keys, [](const QString &a, const QString &b) { return a.compare(b) < 0; });
        for (const QString &key : keys) {
            const QJsonValue value = info.value(key);
            if (value.isString()) {
                lines.append(value.toString());
            } else if (value.isArray()) {
                const QJsonArray array = value.toArray();
                if (std::all_of(array.begin(), array.end(),
                                [](const QJsonValue &v) { return v.isString(); })) {
                    for (const QJsonValue &line : array)
                        lines.append(line.toString());
                }
            }
        }
    }
    const QJsonValue termination = body.value(u"termination");
    if (termination.isObject() && termination.toObject().value(u"indicator").isString())
        lines.append(termination.toObject().value(u"indicator").toString());
    return lines;
}

} // namespace

std::optional<CrashRecord> CrashParsers::parseIPS(const QByteArray &data, const QString &bundleID)
{
    const qsizetype newline = data.indexOf('\n');
    if (newline < 0)
        return std::nullopt;
    const auto header = objectOf(QByteArrayView(data).first(newline));
    const auto body = header ? objectOf(QByteArrayView(data).sliced(newline + 1)) : std::nullopt;
    if (!body)
        return std::nullopt;
    const QJsonValue bugType = header->value(u"bug_type");
    const QJsonValue bundle = header->value(u"bundleID");
    if (!bugType.isString() || bugType.toString() != u"309" || !bundle.isString() ||
        bundle.toString() != bundleID)
        return std::nullopt;

    const QList<QJsonObject> images = objectsOf(body->value(u"usedImages"));
    const QList<QJsonObject> threads = objectsOf(body->value(u"threads"));
    const qint64 faulting = wholeNumber(body->value(u"faultingThread")).value_or(0);

    CrashRecord record;
    if (faulting >= 0 && faulting < threads.size()) {
        const QJsonObject &thread = threads[faulting];
        record.threads.append(
            {true, textOr(thread, u"queue", textOr(thread, u"name")), framesOf(thread, images)});
    }
    if (faulting != 0 && !threads.isEmpty())
        record.threads.append(
            {false, textOr(threads[0], u"queue", QStringLiteral("main")), framesOf(threads[0], images)});
    const QJsonValue last = body->value(u"lastExceptionBacktrace");
    if (!objectsOf(last).isEmpty())
        record.threads.append({false, QStringLiteral("last exception backtrace"),
                               framesOf(QJsonObject{{QStringLiteral("frames"), last}}, images)});

    const QJsonObject exception = body->value(u"exception").toObject();
    const QJsonValue timestamp = header->value(u"timestamp");
    record.source = CrashRecord::Source::ips;
    record.kind = CrashRecord::Kind::crash;
    record.occurredAt = ipsDate(timestamp.isString() ? std::optional(timestamp.toString()) : std::nullopt)
                            .value_or(Clock::now());
    record.appVersion = textOr(*header, u"app_version");
    record.build = textOr(*header, u"build_version");
    record.osVersion = osVersion(textOr(*header, u"os_version"));
    record.exceptionType = textOr(exception, u"type");
    record.signal = textOr(exception, u"signal");
    record.codes = textOr(exception, u"codes");
    record.reason = reasonLines(*body).join(u'\n');
    const QJsonValue incident = header->value(u"incident_id");
    record.incidentKey = QStringLiteral("ips:") +
        (incident.isString() ? incident.toString()
                             : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    record.appImage = textOr(*body, u"procName", textOr(*header, u"name"));
    return record;
}

std::optional<QDateTime> CrashParsers::ipsDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Two digits of fraction, none, then four: the forms crash-report writers use, in that order.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{2}|\\d{4}))? "
                       "([+-])(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    auto number = [&m](int i) { return m.captured(i).toInt(); };
    const QString fraction = m.captured(7);
    const int ms = fraction.isEmpty() ? 0
        : fraction.size() == 2        ? fraction.toInt() * 10
                                      : fraction.toInt() / 10;
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), ms);
    const int offset = (number(9) * 3600 + number(10) * 60) * (m.captured(8) == u"-" ? -1 : 1);
    if (!date.isValid() || !time.isValid() || number(10) > 59)
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

QString CrashParsers::osVersion(const QString &text)
{
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (piece.at(0).isNumber())
            return piece;
    }
    return text;
}

QString CrashParsers::signalName(std::optional<int> number)
{
    if (!number)
        return QString();
    if (*number > 0 && *number < NSIG) {
        if (const char *abbreviation = ::sigabbrev_np(*number))
            return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    }
    return QStringLiteral("SIG") + QString::number(*number);
}
