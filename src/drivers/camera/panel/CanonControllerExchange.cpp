// The HTTP side of the Canon controller driver: the request line, the Digest answers to the
// controller's challenges, and what each outcome means.
#include "core/TextRules.h"
#include "drivers/camera/panel/CanonControllerDriver.h"

#include "drivers/camera/panel/CameraPanelKeys.h"

#include <QPointer>

namespace {

using CanonAnswer = CanonControllerDriver::Answer;

CanonAnswer closedAnswer()
{
    return {CanonAnswer::Kind::closed};
}

// The authorised requests that may follow one request before the login counts as refused.
constexpr int authorisedRetries = 2;

} // namespace

QCoro::Task<CanonAnswer> CanonControllerDriver::request(QString resource, std::optional<QString> query)
{
    if (closed_)
        co_return closedAnswer();
    const QPointer<CanonControllerDriver> self(this);
    const quint64 ticket = ++issuedRequest_;
    while (servedRequest_ + 1 != ticket) {
        const bool woken = co_await turnEnded_.wait();
        if (!woken)
            co_return closedAnswer();
    }
    // Kept out of a conditional expression: this compiler mishandles co_await inside one.
    Answer answer = closedAnswer();
    if (!closed_)
        answer = co_await exchange(resource, query);
    if (!self)
        co_return answer;
    ++servedRequest_;
    // The next request starts from the event loop, not from inside this one's ending.
    turnEnded_.wake();
    co_return answer;
}

QCoro::Task<CanonAnswer> CanonControllerDriver::exchange(QString resource, std::optional<QString> query)
{
    const QPointer<CanonControllerDriver> self(this);
    QUrl url(QStringLiteral("http://") + trimSpacesAndTabs(connectionInfo_.host), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        const auto result = Answer{Answer::Kind::badAddress};
        co_return result;
    }
    url.setPort(connectionInfo_.port);
    url.setPath(QStringLiteral("/-wvhttp-01-/") + resource);
    if (query)
        url.setQuery(*query, QUrl::StrictMode);
    if (!url.isValid()) {
        const auto result = Answer{Answer::Kind::badAddress};
        co_return result;
    }
    const QString uri =
        url.path(QUrl::FullyEncoded) + (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());
    const auto answerWith = [&](DigestChallenge &challenge) {
        return challenge.authorization(username_, password_, QStringLiteral("GET"), uri);
    };

    std::optional<QString> authorization;
    if (challenge_ && hasLogin())
        authorization = answerWith(*challenge_);
    if (closed_)
        co_return closedAnswer();
    Reply reply = co_await send(url, authorization);
    int refusals = 0;
    bool drewChallenge = false;
    while (self && !closed_ && reply.kind == Reply::Kind::status && reply.status == 401) {
        challenge_.reset();
        if (!reply.challenge) {
            if (drewChallenge) {
                Answer unanswered{Answer::Kind::needsLogin};
                if (hasLogin())
                    unanswered = Answer{Answer::Kind::status, {}, 401};
                co_return unanswered;
            }
            // Asked once more without a login, the controller may send its challenge this time.
            drewChallenge = true;
            reply = co_await sendAfterChallenge(url, std::nullopt);
            continue;
        }
        std::optional<DigestChallenge> chosen = DigestChallenge::firstSupported(*reply.challenge);
        if (!chosen) {
            const auto result =
                Answer{Answer::Kind::unsupportedLogin, DigestChallenge::unsupportedReason(*reply.challenge)};
            co_return result;
        }
        if (!hasLogin()) {
            const auto result = Answer{Answer::Kind::needsLogin};
            co_return result;
        }
        const QString answered = answerWith(*chosen);
        challenge_ = chosen;
        // A bare 401 to this authorised request may again be drawn out once without a login; the
        // authorised retries bound the whole exchange.
        drewChallenge = false;
        reply = co_await sendAfterChallenge(url, answered);
        if (!self || closed_ || reply.kind != Reply::Kind::status || reply.status != 401)
            break;
        if (refusals == authorisedRetries) {
            challenge_.reset();
            {
                const auto result = Answer{Answer::Kind::loginRefused};
                co_return result;
            }
        }
        ++refusals;
    }
    if (!self || closed_)
        co_return closedAnswer();
    switch (reply.kind) {
    case Reply::Kind::ok: {
        const auto result = Answer{Answer::Kind::body, reply.body};
        co_return result;
    }
    case Reply::Kind::status: {
        const auto result = Answer{Answer::Kind::status, {}, reply.status};
        co_return result;
    }
    case Reply::Kind::failed:
        break;
    }
    co_return reply.failure;
}

QCoro::Task<CanonControllerDriver::Reply> CanonControllerDriver::send(QUrl url,
                                                                      std::optional<QString> authorization)
{
    const PanelHttp::Reply reply = co_await http_.get(url, requestTimeoutMs, authorization);
    Reply result;
    switch (reply.kind) {
    case PanelHttp::Reply::Kind::ok:
        result.kind = Reply::Kind::ok;
        result.body = reply.body;
        break;
    case PanelHttp::Reply::Kind::status:
        result.kind = Reply::Kind::status;
        result.status = reply.status;
        result.challenge = reply.challenge;
        break;
    case PanelHttp::Reply::Kind::unreadable:
        result.failure = Answer{Answer::Kind::unreadable, reply.description};
        break;
    case PanelHttp::Reply::Kind::unreachable:
        result.failure = Answer{Answer::Kind::unreachable, reply.description, 0, reply.cause};
        break;
    case PanelHttp::Reply::Kind::silent:
        result.failure = Answer{Answer::Kind::silent, reply.description};
        break;
    }
    co_return result;
}

QCoro::Task<CanonControllerDriver::Reply> CanonControllerDriver::sendAfterChallenge(
    QUrl url, std::optional<QString> authorization)
{
    // The controller closes its connection after each 401; a request that met the closing
    // connection goes once more on a new one before it counts as a miss.
    const QPointer<CanonControllerDriver> self(this);
    for (int attempt = 0;; ++attempt) {
        if (!self || closed_) {
            const auto result = Reply{Reply::Kind::failed, {}, 0, {}, closedAnswer()};
            co_return result;
        }
        http_.dropConnections();
        Reply reply = co_await send(url, authorization);
        if (attempt == 1 || reply.kind != Reply::Kind::failed || reply.failure.kind != Answer::Kind::silent)
            co_return reply;
    }
}
