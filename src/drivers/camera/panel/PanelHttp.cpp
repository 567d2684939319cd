#include "drivers/camera/panel/PanelHttp.h"

#include "core/NetworkInterface.h"

#include <QHostAddress>
#include <QPointer>

namespace {

const QString cancelled = QStringLiteral("The request was cancelled.");

bool isLoopbackHost(const QUrl &url)
{
    const QHostAddress address(url.host());
    return url.host() == QStringLiteral("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace

PanelHttp::PanelHttp(QObject *parent)
    : QObject(parent)
{ }

PanelHttp::~PanelHttp()
{
    end();
}

void PanelHttp::dropConnections()
{
    network_.dropConnections();
}

void PanelHttp::end()
{
    network_.cancelAll();
}

QCoro::Task<PanelHttp::Reply> PanelHttp::get(QUrl url, qint64 timeoutMs, std::optional<QString> authorization)
{
    // Nothing is cached, no cookie is kept and no redirect followed: the intake does none of them.
    HttpRequest request;
    request.url = url;
    request.bodyLimit = bodyLimit;
    request.timeoutMs = timeoutMs;
    if (authorization)
        request.headers = {{QByteArrayLiteral("Authorization"), authorization->toUtf8()}};
    const QPointer<PanelHttp> self(this);
    const HttpAnswer answer = co_await network_.send(std::move(request));
    if (!self) {
        const auto result = Reply{Reply::Kind::silent, 0, {}, {}, {}, cancelled};
        co_return result;
    }
    co_return classify(answer, url);
}

PanelHttp::Reply PanelHttp::statusReply(const HttpAnswer &answer)
{
    // A server may offer its challenges on a line each, or several on one line: read as one list,
    // every challenge is weighed, whichever line it came on.
    std::optional<QString> challenge;
    if (const QList<QByteArray> lines = answer.headerValues("WWW-Authenticate"); !lines.isEmpty())
        challenge = QString::fromLatin1(lines.join(", "));
    return Reply{Reply::Kind::status, answer.status, {}, challenge, {}, {}};
}

PanelHttp::Reply PanelHttp::classify(const HttpAnswer &answer, const QUrl &url)
{
    using Outcome = HttpAnswer::Outcome;
    // Only a 200's body is read, so only a 200 is oversized by its body; another status is what
    // the panel answered, whatever its body, and comes back as that status with its challenge.
    if (answer.outcome == Outcome::answered || answer.outcome == Outcome::bodyTooLarge) {
        if (answer.status != 200)
            return statusReply(answer);
        if (answer.outcome == Outcome::answered)
            return Reply{Reply::Kind::ok, 200, QString::fromUtf8(answer.body), {}, {}, {}};
    }
    // The panel answered, in a way this app does not read: no network fault, and no silence.
    if (answer.outcome == Outcome::bodyTooLarge || answer.outcome == Outcome::headersTooLarge ||
        answer.outcome == Outcome::unreadable)
        return Reply{Reply::Kind::unreadable, 0, {}, {}, {}, answer.description};
    std::optional<Unreachable> cause;
    switch (answer.outcome) {
    case Outcome::refused:
        cause = Unreachable::refused;
        break;
    case Outcome::hostNotFound:
        cause = Unreachable::notFound;
        break;
    case Outcome::timedOut:
        cause = Unreachable::timedOut;
        break;
    default:
        break;
    }
    if (!cause)
        return Reply{Reply::Kind::silent, 0, {}, {}, {}, answer.description};
    // Without any interface but loopback nothing could have left this computer.
    if (*cause != Unreachable::refused && !isLoopbackHost(url) && NetworkInterface::all().isEmpty())
        cause = Unreachable::noNetwork;
    return Reply{Reply::Kind::unreachable, 0, {}, {}, *cause, answer.description};
}

#include "moc_PanelHttp.cpp"
