#pragma once

#include "core/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// One request through the HttpIntake, with the bounds it runs under: the body of the answer is
// never held past `bodyLimit` bytes, and the whole exchange, from the connect to the last byte,
// ends at `timeoutMs`. A transfer that still brings bytes is ended there all the same: a peer that
// trickles must not hold a request for ever.
struct HttpRequest {
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body; // sent for any method but GET and HEAD
    qint64 bodyLimit = 0;
    qint64 timeoutMs = 0;
    // Ends the request when no byte has moved either way for this long (come, or been taken by the
    // peer: an upload over a slow line is no idle peer); 0 leaves only the deadline.
    qint64 idleTimeoutMs = 0;
    // Cancelling it ends the request as cancelled.
    CancelToken cancel;
};
