#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

struct HttpRequest;

// One file part of a multipart upload.
struct UploadPart {
    QString field;
    QString filename;
    QString mime;
    QByteArray data;

    friend bool operator==(const UploadPart &, const UploadPart &) = default;
};

// The only code that speaks HTTP to the report service. It never retries, waits, stores or logs:
// every attempt ends in one outcome, and its caller decides what to do with it. Main thread only.
class ReportUploader {
public:
    struct Accepted {
        QString id;
        bool duplicate = false;
        QStringList refused;
        friend bool operator==(const Accepted &, const Accepted &) = default;
    };
    struct Rejected {
        QString code;
        QString message;
        friend bool operator==(const Rejected &, const Rejected &) = default;
    };
    // Nothing was decided: try again, not before `after` seconds when given.
    struct Retry {
        std::optional<double> after;
        QString reason; // a short lower-case phrase for logs
        friend bool operator==(const Retry &, const Retry &) = default;
    };
    using Outcome = std::variant<Accepted, Rejected, Retry>;

    // What an acceptance keeps with the sent report for a month, saves with the outbox on every change
    // and shows: the service's identifier and what it refused of the report's few parts (a report
    // carries at most five attachments and its diagnostics). An answer at its bound could leave twenty
    // thousand texts with each report, so an identifier and each refused text are cut to `textLimit`
    // characters and only the first `refusedLimit` texts are kept: at most about 8 KB a report.
    static constexpr qsizetype textLimit = 256;
    static constexpr qsizetype refusedLimit = 16;

    // The build's report endpoint ("/api/report.php" on its configured host); none when the build
    // names no service, and then nothing leaves the computer.
    static const std::optional<QUrl> &production();
    // An endpoint from a scheme and host: https, or plain http to a loopback host only.
    static std::optional<QUrl> endpointFrom(const QString &base);
    // The same rule for another service at `path` on `base`.
    static std::optional<QUrl> endpointFrom(const QString &base, const QString &path);

    static QString userAgent(); // "Vantrel/<version> (Linux)"

    static QByteArray multipart(const QString &boundary, const QByteArray &report,
                                const QList<UploadPart> &parts);
    // A new "VANTREL-" + upper-case UUID boundary for each attempt.
    static QString newBoundary();
    // A POST of `body` to `endpoint` as a multipart form with that boundary.
    static HttpRequest multipartRequest(const QUrl &endpoint, const QString &boundary, QByteArray body);

    // Sends one request of the service, one at a time, under the service's bounds; a stall ends
    // it after `idleTimeoutMs`, a minute unless the request says otherwise.
    static QCoro::Task<Outcome> send(HttpRequest request);
    static QCoro::Task<Outcome> sendCrash(QByteArray document, std::optional<QUrl> to);

    static Outcome classify(int status, const QByteArray &body, std::optional<double> retryAfter);
    // A Retry-After header counts only as a plain decimal number of seconds.
    static std::optional<double> retryAfterSeconds(const QByteArray &header);
};
