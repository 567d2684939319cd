#include "drivers/deck/AJAConfigClient.h"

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
    case Kind::tooLong:
        return detail;
    }
    return detail;
}

AJAConfigClient::AJAConfigClient(QString host, int port, QObject *parent)
    : QObject(parent)
    , host_(std::move(host))
    , port_(port == 0 ? 80 : port)
{ }

AJAConfigClient::~AJAConfigClient()
{
    end();
}

void AJAConfigClient::end()
{
    ended_ = true;
    network_.cancelAll();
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
        const bool woken = co_await turnEnded_.wait();
        if (!woken)
            co_return Fetched{std::unexpected(transportFailure(QStringLiteral("Operation canceled")))};
    }
    if (ended_)
        co_return Fetched{std::unexpected(transportFailure(QStringLiteral("Operation canceled")))};
    // No cookie, cache or redirect: the intake keeps and follows none. The time-out runs on the
    // program's clock, so that tests drive it on fake time.
    HttpRequest request;
    request.url = url;
    request.bodyLimit = limit;
    request.timeoutMs = timeoutMs.value_or(requestTimeoutMs);
    const HttpAnswer answer = co_await network_.send(std::move(request));
    Fetched result = resultOf(answer);
    if (!self)
        co_return result;
    ++served_;
    // The next request starts from the event loop, not from inside this one's ending.
    turnEnded_.wake();
    co_return result;
}

AJAConfigClient::Fetched AJAConfigClient::resultOf(const HttpAnswer &answer)
{
    using Outcome = HttpAnswer::Outcome;
    // Only a 200's body is read: another status is the unit's answer, however long its body.
    // Past a bound the intake's own sentence says which one, and by how much.
    if (answer.outcome == Outcome::bodyTooLarge && answer.status != 200)
        return Fetched{std::unexpected(Failure{Failure::Kind::http, answer.status, {}})};
    if (answer.outcome == Outcome::bodyTooLarge)
        return Fetched{std::unexpected(Failure{Failure::Kind::tooLong, 0, answer.description})};
    if (answer.outcome == Outcome::headersTooLarge || answer.outcome == Outcome::unreadable)
        return Fetched{std::unexpected(Failure{Failure::Kind::oversized, 0, answer.description})};
    if (answer.outcome == Outcome::cancelled)
        return Fetched{std::unexpected(transportFailure(QStringLiteral("Operation canceled")))};
    if (!answer.isAnswered())
        return Fetched{std::unexpected(transportFailure(answer.description))};
    if (answer.status != 200)
        return Fetched{std::unexpected(Failure{Failure::Kind::http, answer.status, {}})};
    return Fetched{answer.body};
}

#include "moc_AJAConfigClient.cpp"
