#include "drivers/camera/panel/PanelHttp.h"

#include "core/AbortReply.h"
#include "core/NetworkInterface.h"

#include <QCoro/QCoroSignal>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// The start of an oversized body, enough for the operator's excerpt.
constexpr qint64 excerptBytes = 256;

bool isLoopbackHost(const QUrl &url)
{
    const QHostAddress address(url.host());
    return url.host() == QStringLiteral("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace

PanelHttp::PanelHttp(QObject *parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
{
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PanelHttp::~PanelHttp()
{
    end();
}

void PanelHttp::dropConnections()
{
    network_->clearConnectionCache();
}

void PanelHttp::end()
{
    const QSet<QNetworkReply *> live = std::exchange(live_, {});
    for (QNetworkReply *reply : live)
        abortAndWake(reply);
}

QCoro::Task<PanelHttp::Reply> PanelHttp::get(QUrl url, qint64 timeoutMs, std::optional<QString> authorization)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeoutMs));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (authorization)
        request.setRawHeader("Authorization", authorization->toUtf8());
    const QPointer<PanelHttp> self(this);
    QNetworkReply *reply = network_->get(request);
    live_.insert(reply);
    // Only a 200's body is read, so only a 200 is oversized; another status is what the panel
    // answered, whatever its body, and comes back as that status with its challenge.
    std::optional<Reply> oversized;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 received) {
        if (received > bodyLimit && !oversized) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            oversized = status == 200 ? Reply{Reply::Kind::oversized,
                                              status,
                                              QString::fromUtf8(reply->peek(excerptBytes)),
                                              {},
                                              {},
                                              {}}
                                      : statusReply(reply, status);
            reply->abort();
        }
    });
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    const bool ours = self && live_.remove(reply);
    reply->deleteLater();
    if (oversized) {
        const Reply result = *oversized;
        co_return result;
    }
    if (!ours) {
        const auto result =
            Reply{Reply::Kind::silent, 0, {}, {}, {}, QStringLiteral("The request was cancelled.")};
        co_return result;
    }
    co_return classify(reply, url);
}

PanelHttp::Reply PanelHttp::statusReply(QNetworkReply *reply, int status)
{
    std::optional<QString> challenge;
    if (reply->hasRawHeader("WWW-Authenticate"))
        challenge = QString::fromLatin1(reply->rawHeader("WWW-Authenticate"));
    return Reply{Reply::Kind::status, status, {}, challenge, {}, {}};
}

PanelHttp::Reply PanelHttp::classify(QNetworkReply *reply, const QUrl &url)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code == 200)
            return Reply{Reply::Kind::ok, 200, QString::fromUtf8(reply->read(bodyLimit)), {}, {}, {}};
        return statusReply(reply, code);
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return Reply{Reply::Kind::silent, 0, {}, {}, {}, {}};
    std::optional<Unreachable> cause;
    QString description = reply->errorString();
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        cause = Unreachable::refused;
        break;
    case QNetworkReply::HostNotFoundError:
        cause = Unreachable::notFound;
        break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer time-out; our own aborts end above
        cause = Unreachable::timedOut;
        description = QStringLiteral("The request timed out.");
        break;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        cause = Unreachable::noNetwork;
        break;
    default:
        break;
    }
    if (!cause)
        return Reply{Reply::Kind::silent, 0, {}, {}, {}, description};
    // Without any interface but loopback nothing could have left this computer.
    if (*cause != Unreachable::refused && !isLoopbackHost(url) && NetworkInterface::all().isEmpty())
        cause = Unreachable::noNetwork;
    else if (*cause == Unreachable::noNetwork)
        return Reply{Reply::Kind::silent, 0, {}, {}, {}, description};
    return Reply{Reply::Kind::unreachable, 0, {}, {}, *cause, description};
}

#include "moc_PanelHttp.cpp"
