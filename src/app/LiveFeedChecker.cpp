#include "app/LiveFeedChecker.h"

#include "ShellConfig.h"
#include "app/AppcastLatestItem.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// The feed is read over HTTPS; plain HTTP only to this computer, where the tests serve it.
bool acceptable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}
} // namespace

QUrl LiveFeedChecker::defaultFeedUrl()
{
    return QUrl(QString::fromUtf8(ShellConfig::feedUrl));
}

LiveFeedChecker::LiveFeedChecker(QUrl feedUrl, QObject *parent)
    : QObject(parent)
    , feedUrl_(std::move(feedUrl))
    , network_(new QNetworkAccessManager(this))
{ }

// A check cut short by the window closing says nothing more.
LiveFeedChecker::~LiveFeedChecker()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void LiveFeedChecker::check()
{
    if (started_)
        return;
    started_ = true;
    if (!acceptable(feedUrl_)) {
        settle(Phase::unavailable);
        return;
    }
    QNetworkRequest request(feedUrl_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    reply_ = network_->get(request);
    reply_->setReadBufferSize(0);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > maxBodyBytes || total > maxBodyBytes)
            conclude(nullptr);
    });
    connect(reply_, &QNetworkReply::finished, this, [this] {
        if (!reply_)
            return;
        const QByteArray body =
            reply_->error() == QNetworkReply::NoError ? reply_->read(maxBodyBytes + 1) : QByteArray();
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok =
            reply_->error() == QNetworkReply::NoError && status == 200 && body.size() <= maxBodyBytes;
        conclude(ok ? &body : nullptr);
    });
}

void LiveFeedChecker::conclude(const QByteArray *body)
{
    if (QNetworkReply *reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    const std::optional<AppcastLatestItem::Item> item = body ? AppcastLatestItem::parse(*body) : std::nullopt;
    if (!item) {
        settle(Phase::unavailable);
        return;
    }
    settle(Phase::live, LiveBuild{item->shortVersion, item->build, item->pubDate});
}

void LiveFeedChecker::settle(Phase phase, std::optional<LiveBuild> build)
{
    phase_ = phase;
    build_ = std::move(build);
    Q_EMIT phaseChanged();
    Q_EMIT finished();
}

#include "moc_LiveFeedChecker.cpp"
