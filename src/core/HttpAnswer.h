#pragma once

#include "core/NetworkError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// How one request through the HttpIntake ended, and what of the answer was kept. Whatever the
// outcome, the status and headers are those of the last answer the peer began (0 and none when it
// began none), and the body is at most the request's limit.
struct HttpAnswer {
    enum class Outcome {
        answered, // the whole answer came, whatever its status
        bodyTooLarge, // the body passed the request's limit; `body` holds its start
        headersTooLarge, // the headers passed the intake's bound in count or size
        unreadable, // the body came packed in a way that does not unpack; none of it is kept
        timedOut, // the deadline or the idle time-out came first
        cancelled, // the client ended it, or went away
        refused,
        hostNotFound,
        closed, // the peer closed or reset the connection before the answer was whole
        secureFailed, // the secure connection could not be set up or its certificate was refused
        failed, // anything else, in `description`
    };

    Outcome outcome = Outcome::cancelled;
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The network's own words for a failure, a full sentence; empty for an answer.
    QString description;
    // The system's error for a connection that failed, when it gave one.
    std::optional<NetworkError> networkError;

    bool isAnswered() const { return outcome == Outcome::answered; }

    // The one sentence for each way an exchange ends short of a whole answer: the intake puts it
    // in `description`, and every client passes it on as it is, whatever it says around it.
    static QString bodyTooLargeSentence(qint64 limit);
    static QString headersTooLargeSentence();
    static QString brokenBodySentence();
    static QString nulInHeadSentence();
    static QString noStatusSentence();
    static QString unknownCodingSentence(QByteArrayView coding);
    static QString timedOutSentence();
    static QString cancelledSentence();
    // The value of the first header of that name (compared without case), if the peer sent one.
    std::optional<QByteArray> header(const QByteArray &name) const;
    // The values of every header of that name, in the order they came.
    QList<QByteArray> headerValues(const QByteArray &name) const;
};
