#pragma once

#include "core/HttpBounds.h"
#include "core/HttpIntake.h"
#include "core/Wakeup.h"
#include "drivers/deck/KiProConfig.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <expected>
#include <optional>

// The HTTP client of a Ki Pro's parameter interface: the parameter list, one read and one write,
// each a plain GET. The unit sees one request at a time: requests wait their turn here, since
// the network stack cannot be held to one connection per host. No cookies, cache or
// credentials are kept. Nothing is retried; what a failure means is the driver's decision.
class AJAConfigClient : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 requestTimeoutMs = 6000;
    // Bounds of what a unit can make this side hold.
    static constexpr qint64 listLimit = HttpBounds::kiProList;
    static constexpr qint64 answerLimit = HttpBounds::kiProAnswer;

    struct Failure {
        enum class Kind { http, unreadable, transport, oversized, tooLong };
        Kind kind = Kind::transport;
        int status = 0; // http
        // unreadable: what was expected; transport: the network's words; oversized: the intake's
        // sentence for headers past its bounds or a body packed in a way that does not unpack;
        // tooLong: its sentence for an answer whose body ran past the request's bound
        QString detail;
        QString text() const;
    };
    template <typename T>
    using Result = std::expected<T, Failure>;
    // Bytes travel wrapped: this compiler fails on awaiting a task of an expected QByteArray.
    struct Fetched {
        Result<QByteArray> body;
    };

    AJAConfigClient(QString host, int port, QObject *parent = nullptr);
    ~AJAConfigClient() override;

    // The parameter list ("desc.json", or the older units' "descriptors" on a 404).
    QCoro::Task<Fetched> parameterList();
    QCoro::Task<Result<KiProConfig::Reading>> get(QString id, std::optional<qint64> timeoutMs = std::nullopt);
    QCoro::Task<Result<KiProConfig::Reading>> set(QString id, QString value);
    // Cancels the requests under way and refuses new ones.
    void end();

    // The path of a write, its value percent-encoded for a query.
    static QString setPath(const QString &id, const QString &value);

private:
    QCoro::Task<Fetched> fetch(QString path, std::optional<qint64> timeoutMs, qint64 limit);
    static Fetched resultOf(const HttpAnswer &answer);

    // A request's turn ended: the next in line may go. First, so that it outlives what wakes it.
    Wakeup turnEnded_;
    QString host_;
    int port_;
    HttpIntake network_;
    quint64 issued_ = 0;
    quint64 served_ = 0;
    bool ended_ = false;
};
