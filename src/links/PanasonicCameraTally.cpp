#include "links/PanasonicCameraTally.h"

#include "core/ClockTimer.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <memory>

namespace {

int cameraPort = 80;

struct Form {
    QString path;
    QString command;
    QString confirmation;
};

QList<Form> forms(bool red, bool on)
{
    const QString digit = on ? QStringLiteral("1") : QStringLiteral("0");
    if (red)
        return {Form{QStringLiteral("aw_ptz"), QStringLiteral("#DA") + digit, QStringLiteral("da")},
                Form{QStringLiteral("aw_cam"), QStringLiteral("TLR:") + digit, QStringLiteral("tlr")}};
    return {Form{QStringLiteral("aw_cam"), QStringLiteral("TLG:") + digit, QStringLiteral("tlg")}};
}

bool hasUrlDelimiter(const QString &host)
{
    return std::any_of(host.begin(), host.end(), [](QChar c) {
        return c == u'/' || c == u'?' || c == u'#' || c == u'@' || c.isSpace();
    });
}

// Built from parts, strictly: an address that is no host gives none rather than a request
// somewhere else.
std::optional<QUrl> commandUrl(const QString &host, const Form &form)
{
    if (hasUrlDelimiter(host))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(cameraPort);
    url.setPath(QStringLiteral("/cgi-bin/") + form.path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("cmd"), form.command);
    query.addQueryItem(QStringLiteral("res"), QStringLiteral("1"));
    url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString lenientUtf8(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    return decoder.hasError() ? QString() : text;
}

// The answer body, or none when the camera gave no usable HTTP answer.
QCoro::Task<std::optional<QString>> send(QString host, Form form, CancelToken cancel)
{
    const std::optional<QUrl> url = commandUrl(host, form);
    if (!url || cancel.isCancelled())
        co_return std::nullopt;
    QNetworkRequest request(*url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setMaximumRedirectsAllowed(0);
    QPointer<QNetworkReply> reply = PanasonicCameraTally::network().get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    const auto tooLong = std::make_shared<bool>(false);
    ClockTimer timeout(PanasonicCameraTally::timeoutMs, ClockTimer::Kind::singleShot);
    QObject::connect(&timeout, &ClockTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(cancel.notifier(), &CancelState::cancelled, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [tooLong, r = reply.data()](qint64 received, qint64) {
                         if (received > PanasonicCameraTally::bodyLimit) {
                             *tooLong = true;
                             r->abort();
                         }
                     });
    timeout.start();
    co_await qCoro(reply.data()).waitForFinished(std::chrono::milliseconds(-1));
    if (*tooLong || cancel.isCancelled() || reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200)
        co_return std::nullopt;
    const QByteArray body = reply->read(PanasonicCameraTally::bodyLimit + 1);
    if (body.size() > PanasonicCameraTally::bodyLimit)
        co_return std::nullopt;
    co_return lenientUtf8(body);
}

} // namespace

QNetworkAccessManager &PanasonicCameraTally::network()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        shared->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        shared->setAutoDeleteReplies(false);
    }
    return *shared;
}

void PanasonicCameraTally::setPort(int port)
{
    cameraPort = port;
}

QCoro::Task<PanasonicCameraTally::Answer> PanasonicCameraTally::set(QString address, bool red, bool on,
                                                                    CancelToken cancel)
{
    const QString host = trimSpacesAndTabs(address);
    if (host.isEmpty())
        co_return Unreachable{};
    QString last;
    for (const Form &form : forms(red, on)) {
        const std::optional<QString> body = co_await send(host, form, cancel);
        if (!body)
            co_return Unreachable{};
        last = body->trimmed();
        const QString lower = last.toLower();
        if (lower.startsWith(QLatin1StringView("er1")))
            continue;
        if (lower.startsWith(form.confirmation))
            co_return Done{};
    }
    co_return Refused{last};
}
