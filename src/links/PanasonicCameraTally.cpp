#include "links/PanasonicCameraTally.h"

#include "core/HttpIntake.h"
#include "core/TextRules.h"

#include <QCoreApplication>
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
    // No cache and no redirect: the intake keeps and follows none.
    HttpRequest request;
    request.url = *url;
    request.bodyLimit = PanasonicCameraTally::bodyLimit;
    request.timeoutMs = PanasonicCameraTally::timeoutMs;
    request.cancel = cancel;
    const HttpAnswer answer = co_await PanasonicCameraTally::network().send(std::move(request));
    if (!answer.isAnswered() || answer.status != 200)
        co_return std::nullopt;
    co_return lenientUtf8(answer.body);
}

} // namespace

HttpIntake &PanasonicCameraTally::network()
{
    static QPointer<HttpIntake> shared;
    if (!shared)
        shared = new HttpIntake(QCoreApplication::instance());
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
