#include "drivers/deck/AJAConfigClient.h"

#include "core/ClockTimer.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

AJAConfigClient::Failure unreadable(const QString &expected)
{
    return {AJAConfigClient::Failure::Kind::unreadable, 0, expected};
}

AJAConfigClient::Failure transportFailure(const QString &words)
{
    return {AJAConfigClient::Failure::Kind::transport, 0, words};
}

AJAConfigClient::Failure oversizedAnswer(qint64 limit)
{
    const QString size = limit >= 1024 * 1024 ? QString::number(limit / (1024 * 1024)) + QStringLiteral(" MB")
                                              : QString::number(limit / 1024) + QStringLiteral(" KB");
    return {AJAConfigClient::Failure::Kind::oversized, 0,
            QStringLiteral("The answer ran past ") + size +
                QStringLiteral(", more than a Ki Pro sends, so it was dropped.")};
}

} // namespace

QString AJAConfigClient::Failure::text() const
{
    switch (kind) {
    case Kind::http:
        return QStringLiteral("HTTP ") + QString::number(status);
    case Kind::unreadable:
        return QStringLiteral("an answer that was not ") + detail;
    case Kind::transport:
    case Kind::oversized:
        return detail;
    }
    return detail;
}

AJAConfigClient::AJAConfigClient(QString host, int port, QObject *parent)
    : QObject(parent)
    , host_(std::move(host))
    , port_(port == 0 ? 80 : port)
{
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

AJAConfigClient::~AJAConfigClient()
{
    end();
}

void AJAConfigClient::end()
{
    ended_ = true;
    const QSet<QNetworkReply *> live = std::exchange(live_, {});
    for (QNetworkReply *reply : live)
        reply->abort();
}

QString AJAConfigClient::setPath(const QString &id, const QString &value)
{
    // Everything a query may not hold, and the characters that would end or split its value.
    const QByteArray encoded = QUrl::toPercentEncoding(value, "!$'()*,;:@");
    return QStringLiteral("config?action=set&paramid=") + id + QStringLiteral("&value=") +
        QString::fromLatin1(encoded);
}

QCoro::Task<AJAConfigClient::Fetched> AJAConfigClient::parameterList()
{
    const Result<QByteArray> list =
        (co_await fetch(QStringLiteral("desc.json"), std::nullopt, listLimit)).body;
    if (!list && list.error().kind == Failure::Kind::http && list.error().status == 404) {
        // Older units serve the list under another path.
        const Result<QByteArray> older =
            (co_await fetch(QStringLiteral("descriptors?paramid=*"), std::nullopt, listLimit)).body;
        if (older || older.error().kind != Failure::Kind::http || older.error().status != 404)
            co_return Fetched{older};
    }
    co_return Fetched{list};
}

QCoro::Task<AJAConfigClient::Result<KiProConfig::Reading>> AJAConfigClient::get(
    QString id, std::optional<qint64> timeoutMs)
{
    const Result<QByteArray> body =
        (co_await fetch(QStringLiteral("config?action=get&paramid=") + id, timeoutMs, answerLimit)).body;
    if (!body)
        co_return std::unexpected(body.error());
    const std::optional<KiProConfig::Reading> read = KiProConfig::reading(*body, id);
    if (!read)
        co_return std::unexpected(unreadable(QStringLiteral("a value for ") + id));
    co_return *read;
}

QCoro::Task<AJAConfigClient::Result<KiProConfig::Reading>> AJAConfigClient::set(QString id, QString value)
{
    const Result<QByteArray> body = (co_await fetch(setPath(id, value), std::nullopt, answerLimit)).body;
    if (!body)
        co_return std::unexpected(body.error());
    const std::optional<KiProConfig::Reading> read = KiProConfig::reading(*body, id);
    if (!read)
        co_return std::unexpected(unreadable(QStringLiteral("an answer to setting ") + id));
    co_return *read;
}

QCoro::Task<AJAConfigClient::Fetched> AJAConfigClient::fetch(QString path, std::optional<qint64> timeoutMs,
                                                             qint64 limit)
{
    const QUrl url(QStringLiteral("http://") + host_ + u':' + QString::number(port_) + u'/' + path);
    if (!url.isValid() || url.host().isEmpty())
        co_return Fetched{std::unexpected(unreadable(QStringLiteral("a usable address")))};
    const QPointer<AJAConfigClient> self(this);
    const quint64 ticket = ++issued_;
    while (!ended_ && served_ + 1 != ticket) {
        co_await qCoro(this, &AJAConfigClient::turnEnded);
        if (!self)
            co_return Fetched{std::unexpected(transportFailure(QStringLiteral("Operation canceled")))};
    }
    if (ended_)
        co_return Fetched{std::unexpected(transportFailure(QStringLiteral("Operation canceled")))};
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = network_.get(request);
    live_.insert(reply);
    Fetched result = co_await exchange(reply, timeoutMs.value_or(requestTimeoutMs), limit);
    if (!self)
        co_return result;
    live_.remove(reply);
    reply->deleteLater();
    ++served_;
    // The next request starts from the event loop, not from inside this one's ending.
    QMetaObject::invokeMethod(this, &AJAConfigClient::turnEnded, Qt::QueuedConnection);
    co_return result;
}

QCoro::Task<AJAConfigClient::Fetched> AJAConfigClient::exchange(QNetworkReply *reply, qint64 timeoutMs,
                                                                qint64 limit)
{
    // The time-out runs on the program's clock, so that tests drive it on fake time.
    ClockTimer timeout(timeoutMs, ClockTimer::Kind::singleShot);
    bool timedOut = false;
    // Only a 200's body is read: another status is the unit's answer, however long its body.
    std::optional<Failure> oversized;
    const QMetaObject::Connection timing = QObject::connect(&timeout, &ClockTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    const QMetaObject::Connection bounding =
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&, reply](qint64 received) {
            if (received > limit && !oversized) {
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                oversized = status == 200 ? oversizedAnswer(limit) : Failure{Failure::Kind::http, status, {}};
                reply->abort();
            }
        });
    timeout.start();
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    timeout.stop();
    QObject::disconnect(timing);
    QObject::disconnect(bounding);
    if (oversized)
        co_return Fetched{std::unexpected(*oversized)};
    if (timedOut)
        co_return Fetched{std::unexpected(transportFailure(QStringLiteral("The request timed out.")))};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        co_return Fetched{std::unexpected(transportFailure(reply->errorString()))};
    if (!status.isValid())
        co_return Fetched{std::unexpected(Failure{Failure::Kind::http, 0, {}})};
    if (status.toInt() != 200)
        co_return Fetched{std::unexpected(Failure{Failure::Kind::http, status.toInt(), {}})};
    co_return Fetched{reply->readAll()};
}

#include "moc_AJAConfigClient.cpp"
