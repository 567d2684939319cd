#include "app/LiveFeedChecker.h"

#include "ShellConfig.h"
#include "app/AppcastLatestItem.h"

#include "core/RunDetached.h"

#include <QHostAddress>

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
{ }

// A check cut short by the window closing says nothing more.
LiveFeedChecker::~LiveFeedChecker()
{
    closing_ = true;
    network_.cancelAll();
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
    runDetached(fetch());
}

QCoro::Task<> LiveFeedChecker::fetch()
{
    // Never from a cache and no redirect: the intake keeps and follows none.
    HttpRequest request;
    request.url = feedUrl_;
    request.bodyLimit = maxBodyBytes;
    request.timeoutMs = timeoutMs_;
    const QPointer<LiveFeedChecker> self(this);
    const HttpAnswer answer = co_await network_.send(std::move(request));
    if (!self || closing_)
        co_return;
    const bool ok = answer.isAnswered() && answer.status == 200;
    const std::optional<AppcastLatestItem::Item> item =
        ok ? AppcastLatestItem::parse(answer.body) : std::nullopt;
    if (!item) {
        settle(Phase::unavailable);
        co_return;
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
