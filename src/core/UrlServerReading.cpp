#include "core/UrlServerReading.h"

#include <QHostAddress>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

struct UrlCloser {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

struct TextCloser {
    void operator()(char *text) const { curl_free(text); }
};

std::optional<QString> curlPart(CURLU *url, CURLUPart part, unsigned int flags)
{
    char *text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK)
        return std::nullopt;
    const std::unique_ptr<char, TextCloser> held(text);
    return QString::fromUtf8(text);
}

QString bare(const QString &host)
{
    return host.startsWith(u'[') && host.endsWith(u']') ? host.mid(1, host.size() - 2) : host;
}

QString asName(const QString &host)
{
    const QByteArray ace = QUrl::toAce(host);
    return ace.isEmpty() ? host.toLower() : QString::fromLatin1(ace).toLower();
}

} // namespace

std::optional<UrlServerReading::Server> UrlServerReading::byQt(const QString &url)
{
    const QUrl read(url);
    if (!read.isValid() || read.host().isEmpty())
        return std::nullopt;
    const int port = read.port();
    return Server{read.userName(QUrl::FullyDecoded), read.host(QUrl::FullyDecoded),
                  port < 0 ? std::nullopt : std::optional<int>(port)};
}

std::optional<UrlServerReading::Server> UrlServerReading::byCurl(const QString &url)
{
    const std::unique_ptr<CURLU, UrlCloser> handle(curl_url());
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, url.toUtf8().constData(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK)
        return std::nullopt;
    const std::optional<QString> host = curlPart(handle.get(), CURLUPART_HOST, CURLU_URLDECODE);
    if (!host || host->isEmpty())
        return std::nullopt;
    const std::optional<QString> port = curlPart(handle.get(), CURLUPART_PORT, 0);
    return Server{curlPart(handle.get(), CURLUPART_USER, CURLU_URLDECODE).value_or(QString()), *host,
                  port ? std::optional<int>(port->toInt()) : std::nullopt};
}

bool UrlServerReading::sameServer(const Server &a, const Server &b)
{
    if (a.user != b.user || a.port != b.port)
        return false;
    const QHostAddress first(bare(a.host));
    const QHostAddress second(bare(b.host));
    if (!first.isNull() || !second.isNull())
        return first == second;
    return asName(a.host) == asName(b.host);
}
