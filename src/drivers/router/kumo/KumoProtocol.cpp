#include "drivers/router/kumo/KumoProtocol.h"

#include "core/ConnectionFailure.h"
#include "core/NetworkError.h"
#include "core/TextRules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <netdb.h>

namespace KumoProtocol {

namespace {

QString number(int index)
{
    return QString::number(qint64{index} + 1);
}

// The characters a query may carry as they are, less the ones that would end or split a
// parameter ("&", "=", "+", "?", "/", "#"); the unreserved ones are never escaped anyway.
const QByteArray plainQueryCharacters = QByteArrayLiteral("!$'()*,;:@");

// What the operator is told of a request that brought no whole answer. Our own requests end
// early only at their time-out.
NetworkError networkErrorOf(const HttpAnswer &answer)
{
    using Outcome = HttpAnswer::Outcome;
    if (answer.outcome == Outcome::timedOut || answer.outcome == Outcome::cancelled)
        return NetworkError::posix(ETIMEDOUT);
    return answer.networkError.value_or(NetworkError::other(answer.description));
}

} // namespace

namespace {

// Where each parameter stands in the table.
enum ReadAt : size_t { sourceCount, destinationCount, sourceLabel, destinationLabel, destinationStatus };

} // namespace

const std::vector<Read> &reads()
{
    static const std::vector<Read> table{
        {{QStringLiteral("eParamID_NumberOfSources")}, 1, portLimit},
        {{QStringLiteral("eParamID_NumberOfDestinations")}, 1, portLimit},
        {{QStringLiteral("eParamID_XPT_Source"), QStringLiteral("#_Line_1"), 1, portLimit}},
        {{QStringLiteral("eParamID_XPT_Destination"), QStringLiteral("#_Line_1"), 1, portLimit}},
        {{QStringLiteral("eParamID_XPT_Destination"), QStringLiteral("#_Status"), 1, portLimit},
         1,
         portLimit},
    };
    return table;
}

QString sourceCountParam()
{
    return reads()[sourceCount].param.wire(0);
}

QString destinationCountParam()
{
    return reads()[destinationCount].param.wire(0);
}

QString labelParam(PortKind kind, int index)
{
    return reads()[kind == PortKind::source ? sourceLabel : destinationLabel].param.wire(qint64{index} + 1);
}

QString statusParam(int destination)
{
    return reads()[destinationStatus].param.wire(qint64{destination} + 1);
}

QString readPath(const QString &param)
{
    return QStringLiteral("config?action=get&paramid=") % param;
}

QString writePath(const QString &param, const QString &value)
{
    return QStringLiteral("config?action=set&paramid=") % param % QStringLiteral("&value=") % value;
}

std::optional<QUrl> url(const QString &host, int storedPort, const QString &path)
{
    const int port = storedPort == 0 ? 80 : storedPort;
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    if (host.isEmpty() || port < 1 || port > 65535 || mark < 0)
        return std::nullopt;
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(host, QUrl::StrictMode);
    address.setPort(port);
    address.setPath(QLatin1Char('/') + path.left(mark), QUrl::StrictMode);
    address.setQuery(path.mid(mark + 1), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QByteArray> encodeLabel(const QString &label)
{
    if (!QStringView(label).isValidUtf16())
        return std::nullopt;
    return label.toUtf8().toPercentEncoding(plainQueryCharacters);
}

std::expected<QJsonValue, DriverError> value(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DriverError::protocolError(error.errorString()));
    if (!document.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return document.object().value(QLatin1StringView("value"));
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Beyond 2^63 a double no longer rounds to a 64-bit integer.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<qint64>(std::llround(number));
    }
    if (!value.isString())
        return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString text = value.toString();
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> label(const QJsonValue &value)
{
    if (value.isString()) {
        const QString text = capDeviceText(value.toString());
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
    }
    return std::nullopt;
}

QString defaultLabel(PortKind kind, int index)
{
    return (kind == PortKind::source ? QStringLiteral("In ") : QStringLiteral("Out ")) % number(index);
}

std::optional<int> sourceIndex(qint64 number)
{
    if (number < 1 || number > portLimit)
        return std::nullopt;
    return static_cast<int>(number - 1);
}

std::optional<DriverError> failure(const HttpAnswer &answer, const QString &host, int port)
{
    if (answer.isAnswered())
        return answer.status == 200
            ? std::nullopt
            : std::optional(DriverError::transport(QStringLiteral("HTTP ") % QString::number(answer.status)));
    return DriverError::other(
        ConnectionFailure::sentence(networkErrorOf(answer), host, port == 0 ? 80 : port));
}

} // namespace KumoProtocol
