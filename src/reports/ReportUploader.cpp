/*
 * Turns reports into HTTP requests, sends them one at a time and reduces each answer to accepted,
 * rejected or retry. A form upload takes one boundary through `multipart` for the body and
 * `multipartRequest` for the header, and the two must match or the receiver cannot split the
 * parts. `sendCrash` posts bare JSON instead, and both kinds of request end in `send`. There a
 * shared session makes later callers wait, and the answer goes to `classify`, or a transport
 * failure becomes a retry with a short reason.
 */
#include "reports/ReportUploader.h"

#include "ShellConfig.h"
#include "core/HttpBounds.h"
#include "core/HttpIntake.h"
#include "core/Wakeup.h"
#include "reports/AppIdentity.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Without a byte for this long a transfer has stalled; the whole of it, pictures included, gets
// the longer time.
constexpr qint64 requestTimeoutMs = 60'000;
constexpr qint64 wholeTransferMs = 300'000;

// The one session: no cookies, no cache, and one request at a time.
class UploadSession {
public:
    static UploadSession &shared()
    {
        // Held by a pointer that is not deleted, so no destructor runs at exit while a suspended
        // `send` still refers to the session.
        static UploadSession *const session = new UploadSession;
        return *session;
    }

    Wakeup released; // first, so that it outlives what wakes it
    HttpIntake intake;
    // True from the moment a `send` claims the session until its outcome is known. A plain bool is
    // enough because everything runs on the main thread.
    bool busy = false;

private:
    UploadSession() = default;
};

// A machine off the network fails at the name lookup; a server that closed the connection was
// reached, so that is a network error of its own (the numbers are the ones these reasons have
// always carried in the outbox).
QString transportReason(HttpAnswer::Outcome outcome)
{
    using Outcome = HttpAnswer::Outcome;
    switch (outcome) {
    case Outcome::hostNotFound:
        return QStringLiteral("offline");
    case Outcome::timedOut:
        return QStringLiteral("timed out");
    case Outcome::secureFailed:
        return QStringLiteral("this network intercepts secure connections");
    case Outcome::refused:
        return QStringLiteral("network error 1");
    case Outcome::closed:
        return QStringLiteral("network error 2");
    case Outcome::bodyTooLarge:
    case Outcome::headersTooLarge:
    case Outcome::unreadable:
        return QStringLiteral("unreadable answer");
    default:
        return QStringLiteral("network error 99");
    }
}

QString statusText(int status)
{
    return QString::number(status);
}

} // namespace

const std::optional<QUrl> &ReportUploader::production()
{
    // Worked out on the first call and kept for the life of the process, including when the result
    // is none.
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
    // Strict parsing makes malformed text invalid instead of repairing it into some other address.
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    const bool loopback = host.isLoopback() || url.host().compare(u"localhost", Qt::CaseInsensitive) == 0;
    if (scheme != u"https" && !(scheme == u"http" && loopback))
        return std::nullopt;
    // Scheme, host and port survive from the base; its own path is replaced, and null strings
    // remove query and fragment altogether.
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
    // Only an estimate to avoid regrowing the buffer around large pictures: a UTF-16 unit takes at
    // most three bytes in UTF-8, and the constants cover the part headers. A low guess would cost
    // a reallocation, not correctness.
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
        // A double quote would end the quoted file name early and a line break would end the
        // header, so a"b.png is sent as a'b.png.
        name.replace(u'"', u'\'').remove(u'\r').remove(u'\n');
        body += "--" + b + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.field.toUtf8() + "\"; filename=\"" +
            name.toUtf8() + "\"\r\n";
        body += "Content-Type: " + part.mime.toUtf8() + "\r\n\r\n";
        body += part.data;
        body += "\r\n";
    }
    // The two trailing hyphens mark the end of the form; without them the body reads as cut short.
    body += "--" + b + "--\r\n";
    return body;
}

QString ReportUploader::newBoundary()
{
    // 8 characters plus a 36-character UUID make 44, within the 70 that multipart allows, and
    // letters, digits and hyphens need no quoting in the Content-Type header.
    return QStringLiteral("VANTREL-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {
HttpRequest postTo(const QUrl &endpoint, const QByteArray &contentType, QByteArray body)
{
    HttpRequest request;
    request.url = endpoint;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("Content-Type"), contentType}};
    request.body = std::move(body);
    return request;
}
} // namespace

HttpRequest ReportUploader::multipartRequest(const QUrl &endpoint, const QString &boundary, QByteArray body)
{
    return postTo(endpoint, "multipart/form-data; boundary=" + boundary.toUtf8(), std::move(body));
}

QCoro::Task<ReportUploader::Outcome> ReportUploader::sendCrash(QByteArray document, std::optional<QUrl> to)
{
    // Without an endpoint the call ends before it touches the session, so it neither waits nor
    // blocks another upload.
    if (!to)
        co_return Retry{std::nullopt, QStringLiteral("no endpoint in this build")};
    co_return co_await send(postTo(*to, "application/json", std::move(document)));
}

QCoro::Task<ReportUploader::Outcome> ReportUploader::send(HttpRequest request)
{
    UploadSession &session = UploadSession::shared();
    // The session lives as long as the program, so a wait always ends woken.
    while (session.busy)
        (void)co_await session.released.wait();
    session.busy = true;

    // No cookie, no cache, and no redirect, which would post the report, screenshots included,
    // to an address nobody chose: the intake keeps and follows none.
    const QByteArray version = AppIdentity::version().toUtf8();
    request.headers.append({QByteArrayLiteral("User-Agent"), userAgent().toUtf8()});
    request.headers.append({QByteArrayLiteral("X-VANTREL-Client"), "Vantrel/" + version});
    // The body limit and total time overwrite whatever the caller set; only a non-zero idle
    // timeout is kept.
    request.bodyLimit = HttpBounds::reportAnswer;
    request.timeoutMs = wholeTransferMs;
    if (request.idleTimeoutMs == 0)
        request.idleTimeoutMs = requestTimeoutMs;
    const HttpAnswer answer = co_await session.intake.send(std::move(request));

    Outcome outcome;
    if (answer.isAnswered())
        outcome = classify(answer.status, answer.body,
                           retryAfterSeconds(answer.header("Retry-After").value_or(QByteArray())));
    else
        outcome = Retry{std::nullopt, transportReason(answer.outcome)};
    // Cleared before the wake, or a resumed waiter could find the session still busy and go back
    // to waiting.
    session.busy = false;
    session.released.wake();
    co_return outcome;
}

std::optional<double> ReportUploader::retryAfterSeconds(const QByteArray &header)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString text = QString::fromLatin1(header);
    // "120" gives 120 seconds and "1.5" gives 1.5; a missing header, a negative number or the HTTP
    // date form gives none, leaving the wait to `classify` and the caller.
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

ReportUploader::Outcome ReportUploader::classify(int status, const QByteArray &body,
                                                 std::optional<double> retryAfter)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that is not a JSON object becomes an empty one, so the lookups below fall back: a 404
    // with an HTML page gives "http_404" and "The server answered 404."
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    const QJsonValue error = object.value(u"error");
    const QJsonValue message = object.value(u"message");
    const QString code = error.isString() ? error.toString() : QStringLiteral("http_") + statusText(status);
    const QString sentence = message.isString()
        ? message.toString()
        : QStringLiteral("The server answered ") + statusText(status) + QLatin1Char('.');

    if (status == 200 || status == 201) {
        const QJsonValue id = object.value(u"id");
        // Success needs a real JSON true and a string id. A 200 page from something other than the
        // service therefore leads to another try instead of counting as delivered.
        if (object.value(u"ok") != QJsonValue(true) || !id.isString())
            return Retry{std::nullopt, QStringLiteral("unreadable answer")};
        QStringList refused;
        const QJsonValue list = object.value(u"refused");
        if (list.isArray()) {
            for (const QJsonValue &item : list.toArray()) {
                // Counts the texts kept, so entries that are not strings are skipped without using
                // up the limit.
                if (refused.size() == refusedLimit)
                    break;
                if (item.isString())
                    refused.append(item.toString().left(textLimit));
            }
        }
        return Accepted{id.toString().left(textLimit), object.value(u"duplicate") == QJsonValue(true),
                        refused};
    }
    if (status == 401 || status == 403 || status == 407) {
        // An "error" key of any type shows the service itself refused, which is final. Without it
        // the status is put down to the network in between, such as a proxy's login page, and the
        // report stays eligible for another try.
        if (object.contains(u"error"))
            return Rejected{code, sentence};
        return Retry{std::nullopt,
                     QStringLiteral("this network turned the connection away (") + statusText(status) + u')'};
    }
    // With no usable Retry-After the wait is ten minutes, whereas the server failures below pass
    // none on and leave the delay to the caller.
    if (status == 429)
        return Retry{retryAfter.value_or(600.0), QStringLiteral("the server asked to wait")};
    if (status == 408 || (status >= 500 && status <= 599))
        return Retry{retryAfter, QStringLiteral("the server is unavailable (") + statusText(status) + u')'};
    // Any status not handled above, such as 400 or 413, is a final refusal.
    return Rejected{code, sentence};
}
