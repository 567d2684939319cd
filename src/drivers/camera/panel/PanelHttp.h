#pragma once

#include "core/HttpBounds.h"
#include "core/HttpIntake.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// One GET at a time to a camera panel's HTTP server, and what the panel drivers need of its
// outcome. Nothing is cached and no cookie or credential is kept or offered: a 401 comes back
// as a status with its challenge, so that the caller answers it with its own Authorization.
class PanelHttp : public QObject {
    Q_OBJECT
public:
    // Panels answer a few bytes; more is not a panel's answer and is never held. A reply of
    // another status than 200 is that status, however long its body.
    static constexpr qint64 bodyLimit = HttpBounds::panelBody;

    // Why a request did not reach the panel. A failed name lookup and an unknown host read
    // alike, so both are `notFound`.
    enum class Unreachable { refused, notFound, timedOut, noNetwork };

    struct Reply {
        // unreadable: the panel answered, but past one of the intake's bounds (its headers or a
        // 200's body) or packed in a way that does not unpack
        enum class Kind { ok, status, unreadable, unreachable, silent };
        Kind kind = Kind::silent;
        int status = 0; // the HTTP status the panel sent: status and ok
        QString body; // ok
        std::optional<QString> challenge; // status: every WWW-Authenticate header, as one list
        Unreachable cause = Unreachable::timedOut; // unreachable
        QString
            description; // unreadable: the intake's sentence; unreachable, silent: the network's own words
        bool operator==(const Reply &) const = default;
    };

    explicit PanelHttp(QObject *parent = nullptr);
    ~PanelHttp() override;

    QCoro::Task<Reply> get(QUrl url, qint64 timeoutMs, std::optional<QString> authorization = std::nullopt);
    // The next request opens a new connection (a panel that closes after a 401 needs it).
    void dropConnections();
    // Aborts the requests in flight; they come back silent.
    void end();

private:
    static Reply classify(const HttpAnswer &answer, const QUrl &url);
    // A status other than 200, with the challenge when one came.
    static Reply statusReply(const HttpAnswer &answer);

    HttpIntake network_;
};
