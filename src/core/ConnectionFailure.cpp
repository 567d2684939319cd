#include "core/ConnectionFailure.h"

#include <QHostAddress>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

QString address(const QString &host, std::optional<int> port)
{
    if (!port)
        return host;
    return host + QLatin1Char(':') + QString::number(*port);
}

// The C library's English text for an error number (never translated, safe from any thread).
QString systemMessage(int code)
{
    const char *text = ::strerrordesc_np(code);
    return text ? QString::fromUtf8(text) : QString();
}

QString posixSentence(int code, const QString &host, std::optional<int> port)
{
    switch (code) {
    case EPIPE:
    case ECONNABORTED:
    case ENOTCONN:
        return QStringLiteral("The connection to ") + host + QStringLiteral(" was lost.");
    case ENETDOWN:
        return QStringLiteral("This computer is not connected to a network.");
    case ENETUNREACH:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return host + QStringLiteral(" is not reachable from this computer.");
    case ECONNRESET:
        return host + QStringLiteral(" reset the connection.");
    case ETIMEDOUT:
        return address(host, port) + QStringLiteral(" did not answer.");
    case ECONNREFUSED:
        return address(host, port) +
            QStringLiteral(" refused the connection — nothing is listening on that port.");
    case ECANCELED:
        return QStringLiteral("The connection to ") + host + QStringLiteral(" was closed.");
    default:
        break;
    }
    const QString message = systemMessage(code);
    const QString number = QStringLiteral("(error ") + QString::number(code) + QStringLiteral(").");
    const QString detail = message.isEmpty() ? number : message + QLatin1Char(' ') + number;
    return address(host, port) + QStringLiteral(" could not be reached — ") + detail;
}

QString dnsSentence(int code, const QString &host)
{
    return host + QStringLiteral(" could not be found — check the address (DNS error ") +
        QString::number(code) + QStringLiteral(").");
}

// The text of a host as the sentences show it: IPv4-mapped IPv6 addresses in their dotted
// form, address literals in their usual form, and no interface scope.
QString hostText(const QString &host)
{
    QString text = host;
    QHostAddress parsed;
    if (parsed.setAddress(host)) {
        bool mapped = false;
        const quint32 ipv4 = parsed.toIPv4Address(&mapped);
        text = mapped ? QHostAddress(ipv4).toString() : parsed.toString();
    }
    const QStringList pieces = text.split(QLatin1Char('%'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? text : pieces.first();
}

} // namespace

QString ConnectionFailure::sentence(const NetworkError &error, const QString &host, std::optional<int> port)
{
    if (const auto *posix = std::get_if<NetworkError::Posix>(&error.value))
        return posixSentence(posix->code, host, port);
    if (const auto *dns = std::get_if<NetworkError::Dns>(&error.value))
        return dnsSentence(dns->code, host);
    if (const auto *tls = std::get_if<NetworkError::Tls>(&error.value))
        return QStringLiteral("A secure connection to ") + host +
            QStringLiteral(" could not be set up (TLS error ") + QString::number(tls->status) +
            QStringLiteral(").");
    const auto &other = std::get<NetworkError::Other>(error.value);
    return address(host, port) + QStringLiteral(" could not be reached — ") + other.description +
        QLatin1Char('.');
}

bool ConnectionFailure::isAnswer(const NetworkError &error)
{
    const auto *posix = std::get_if<NetworkError::Posix>(&error.value);
    if (!posix)
        return false;
    switch (posix->code) {
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
        return true;
    default:
        return false;
    }
}

ConnectionFailure::HostAndPort ConnectionFailure::describe(const ConnectionEndpoint &endpoint)
{
    if (const auto *hostPort = std::get_if<ConnectionEndpoint::HostPort>(&endpoint.value))
        return {hostText(hostPort->host), hostPort->port};
    if (const auto *service = std::get_if<ConnectionEndpoint::Service>(&endpoint.value))
        return {service->name, std::nullopt};
    return {std::get<ConnectionEndpoint::Other>(endpoint.value).description, std::nullopt};
}
