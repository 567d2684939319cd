#include "reports/ReportUploader.h"

#include "ShellConfig.h"
#include "core/ClockTimer.h"
#include "reports/AppIdentity.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

namespace {

constexpr int requestTimeoutMs = 60'000;
constexpr qint64 wholeTransferMs = 300'000;
// An answer of the service is a small JSON object; anything this large is no answer of its.
constexpr qint64 answerLimit = 1024 * 1024;

// The one session: no cookies, no cache, and one request at a time.
class UploadSession : public QObject {
    Q_OBJECT
public:
    static UploadSession &shared()
    {
        static UploadSession *const session = new UploadSession;
        return *session;
    }

    QNetworkAccessManager manager;
    bool busy = false;

Q_SIGNALS:
    void released();

private:
    UploadSession() = default;
};

// A machine off the network fails at the name lookup; a server that closed the connection was
// reached, so that is a network error of its own. The only cancellation left by the time this
// is asked is the client's transfer time-out, which ends a stalled upload.
QString transportReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("offline");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("this network intercepts secure connections");
    default:
        return QStringLiteral("network error ") + QString::number(int(error));
    }
}

QString statusText(int status)
{
    return QString::number(status);
}

} // namespace

const std::optional<QUrl> &ReportUploader::production()
{
    static const std::optional<QUrl> endpoint = endpointFrom(QString::fromUtf8(ShellConfig::reportEndpoint));
    return endpoint;
}

std::optional<QUrl> ReportUploader::endpointFrom(const QString &base)
{
    return endpointFrom(base, QStringLiteral("/api/report.php"));
}

std::optional<QUrl> ReportUploader::endpointFrom(const QString &base, const QString &path)
{
    if (base.trimmed().isEmpty())
        return std::nullopt;
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    const bool loopback = host.isLoopback() || url.host().compare(u"localhost", Qt::CaseInsensitive) == 0;
    if (scheme != u"https" && !(scheme == u"http" && loopback))
        return std::nullopt;
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString ReportUploader::userAgent()
{
    return QStringLiteral("Vantrel/") + AppIdentity::version() + QStringLiteral(" (Linux)");
}

QByteArray ReportUploader::multipart(const QString &boundary, const QByteArray &report,
                                     const QList<UploadPart> &parts)
{
    const QByteArray b = boundary.toUtf8();
    qsizetype size = report.size() + 200;
    for (const UploadPart &part : parts)
        size += part.data.size() + part.filename.size() * 3 + part.field.size() + part.mime.size() + 120;
    QByteArray body;
    body.reserve(size);
    body += "--" + b + "\r\n";
    body += "Content-Disposition: form-data; name=\"report\"\r\n";
    body += "Content-Type: application/json; charset=utf-8\r\n\r\n";
    body += report;
    body += "\r\n";
    for (const UploadPart &part : parts) {
        QString name = part.filename;
        name.replace(u'"', u'\'').remove(u'\r').remove(u'\n');
        body += "--" + b + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.field.toUtf8() + "\"; filename=\"" +
            name.toUtf8() + "\"\r\n";
        body += "Content-Type: " + part.mime.toUtf8() + "\r\n\r\n";
        body += part.data;
        body += "\r\n";
    }
    body += "--" + b + "--\r\n";
    return body;
}

QString ReportUploader::newBoundary()
{
    return QStringLiteral("VANTREL-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {
QNetworkRequest postTo(const QUrl &endpoint, const QByteArray &contentType)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setTransferTimeout(requestTimeoutMs);
    return request;
}
} // namespace

QNetworkRequest ReportUploader::multipartRequest(const QUrl &endpoint, const QString &boundary)
{
    return postTo(endpoint, "multipart/form-data; boundary=" + boundary.toUtf8());
}

QCoro::Task<ReportUploader::Outcome> ReportUploader::sendCrash(QByteArray document, std::optional<QUrl> to)
{
    if (!to)
        co_return Retry{std::nullopt, QStringLiteral("no endpoint in this build")};
    co_return co_await send(postTo(*to, "application/json"), std::move(document));
}

QCoro::Task<ReportUploader::Outcome> ReportUploader::send(QNetworkRequest request, QByteArray body)
{
    UploadSession &session = UploadSession::shared();
    while (session.busy)
        co_await qCoro(&session, &UploadSession::released);
    session.busy = true;

    const QByteArray version = AppIdentity::version().toUtf8();
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("X-VANTREL-Client", "Vantrel/" + version);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect would post the report, screenshots included, to an address nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(requestTimeoutMs);

    QNetworkReply *reply = session.manager.post(request, body);
    bool wholeTimeUp = false;
    bool tooLarge = false;
    ClockTimer limit(wholeTransferMs, ClockTimer::Kind::singleShot);
    QObject::connect(&limit, &ClockTimer::timeout, reply, [reply, &wholeTimeUp] {
        wholeTimeUp = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64) {
                         if (received > answerLimit && !tooLarge) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    limit.start();
    co_await qCoro(reply).waitForFinished();
    limit.stop();

    Outcome outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (wholeTimeUp)
        outcome = Retry{std::nullopt, QStringLiteral("timed out")};
    else if (tooLarge)
        outcome = Retry{std::nullopt, QStringLiteral("unreadable answer")};
    else if (reply->error() != QNetworkReply::NoError && !status.isValid())
        outcome = Retry{std::nullopt, transportReason(reply->error())};
    else if (!status.isValid())
        outcome = Retry{std::nullopt, QStringLiteral("no answer")};
    else
        outcome =
            classify(status.toInt(), reply->readAll(), retryAfterSeconds(reply->rawHeader("Retry-After")));
    reply->deleteLater();
    session.busy = false;
    Q_EMIT session.released();
    co_return outcome;
}

std::optional<double> ReportUploader::retryAfterSeconds(const QByteArray &header)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString text = QString::fromLatin1(header);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

ReportUploader::Outcome ReportUploader::classify(int status, const QByteArray &body,
                                                 std::optional<double> retryAfter)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    const QJsonValue error = object.value(u"error");
    const QJsonValue message = object.value(u"message");
    const QString code = error.isString() ? error.toString() : QStringLiteral("http_") + statusText(status);
    const QString sentence = message.isString()
        ? message.toString()
        : QStringLiteral("The server answered ") + statusText(status) + QLatin1Char('.');

    if (status == 200 || status == 201) {
        const QJsonValue id = object.value(u"id");
        if (object.value(u"ok") != QJsonValue(true) || !id.isString())
            return Retry{std::nullopt, QStringLiteral("unreadable answer")};
        QStringList refused;
        const QJsonValue list = object.value(u"refused");
        if (list.isArray()) {
            for (const QJsonValue &item : list.toArray()) {
                if (item.isString())
                    refused.append(item.toString());
            }
        }
        return Accepted{id.toString(), object.value(u"duplicate") == QJsonValue(true), refused};
    }
    if (status == 401 || status == 403 || status == 407) {
        if (object.contains(u"error"))
            return Rejected{code, sentence};
        return Retry{std::nullopt,
                     QStringLiteral("this network turned the connection away (") + statusText(status) + u')'};
    }
    if (status == 429)
        return Retry{retryAfter.value_or(600.0), QStringLiteral("the server asked to wait")};
    if (status == 408 || (status >= 500 && status <= 599))
        return Retry{retryAfter, QStringLiteral("the server is unavailable (") + statusText(status) + u')'};
    return Rejected{code, sentence};
}

#include "ReportUploader.moc"
