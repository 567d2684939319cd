#pragma once

#include "core/CancelToken.h"
#include "core/DispatchedName.h"
#include "core/RouterConnection.h"
#include "core/Wakeup.h"
#include "drivers/camera/panel/CameraPanelDriver.h"
#include "drivers/camera/panel/DigestChallenge.h"
#include "drivers/camera/panel/PanelHttp.h"

#include <optional>
#include <vector>

// A Canon RC-IP1000 remote camera controller over its XC server: "info.cgi" is polled for the
// selected camera and "control.cgi?camno=n" selects one, with HTTP Digest when the controller
// has a login. Requests go out strictly one at a time in the order they were asked for, since
// the controller serves one at a time; a cached challenge lets each of them go out already
// authorised.
class CanonControllerDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    static constexpr qint64 requestTimeoutMs = 3000;
    static constexpr qint64 smallestPeriodMs = 1000;
    static constexpr int lossFailures = 3;
    static constexpr qint64 lossSpanMs = 10000;

    struct Answer {
        enum class Kind {
            body,
            status,
            unsupportedLogin,
            unreachable,
            silent,
            unparsed,
            unreadable, // an answer this app does not read (too long, or packed oddly): the intake's sentence
            needsLogin,
            loginRefused,
            badAddress,
            closed,
        };
        Kind kind = Kind::silent;
        QString text; // body, unsupportedLogin (the reason), unreachable, silent, unparsed, unreadable
        int status = 0;
        PanelHttp::Unreachable cause = PanelHttp::Unreachable::timedOut;
        bool operator==(const Answer &) const = default;
    };
    struct InfoReading {
        std::optional<int> reportedCamera; // 1 to 200
        QMap<QString, QString> reportedFields;
        bool operator==(const InfoReading &) const = default;
    };

    // The factory passes no password: it is read from the keyring at every connect.
    explicit CanonControllerDriver(const RouterConnection &connection,
                                   std::optional<QString> password = std::nullopt, QObject *parent = nullptr);
    ~CanonControllerDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The fields of an "info.cgi" answer the driver reads, each a "key:=value" line: the
    // selected camera, CameraPanelKeys firstCamera to lastCamera. An answer is read by this table.
    static const std::vector<DispatchedName> &infoFields();
    static std::optional<InfoReading> parseInfo(const QString &body);
    static QString connectFailure(const QString &host, int port, bool hasLogin, const Answer &answer);
    static qint64 periodMs(std::optional<int> raw);

    // The cached challenge, as the next request would answer it.
    const std::optional<DigestChallenge> &challenge() const { return challenge_; }

private:
    // One HTTP transaction, before the 401 handling.
    struct Reply {
        enum class Kind { ok, status, failed };
        Kind kind = Kind::failed;
        QString body;
        int status = 0;
        std::optional<QString> challenge;
        Answer failure;
    };

    bool hasLogin() const { return !username_.isEmpty() && !password_.isEmpty(); }
    void apply(const InfoReading &reading);
    QCoro::Task<> readAndApply();
    QCoro::Task<> pollLoop(CancelToken token);
    // The reading in an "info.cgi" answer; a body without one turns the answer `unparsed`.
    static std::optional<InfoReading> readingIn(Answer &answer);

    QCoro::Task<Answer> request(QString resource, std::optional<QString> query = std::nullopt);
    QCoro::Task<Answer> exchange(QString resource, std::optional<QString> query);
    QCoro::Task<Reply> send(QUrl url, std::optional<QString> authorization);
    QCoro::Task<Reply> sendAfterChallenge(QUrl url, std::optional<QString> authorization);

    // A request finished; the next in line may go. First, so that it outlives what wakes it.
    Wakeup turnEnded_;
    RouterConnection connectionInfo_;
    QString username_;
    QString password_;
    std::optional<QString> passwordOverride_;
    PanelHttp http_;
    CancelToken polling_;
    bool closed_ = false;
    std::optional<int> selectedCamera_;
    bool hasPublished_ = false;
    qint64 issuedReading_ = 0;
    qint64 appliedReading_ = 0;
    std::optional<DigestChallenge> challenge_;
    quint64 issuedRequest_ = 0;
    quint64 servedRequest_ = 0;
};
