/*
 * Plays the router as a small HTTP server inside the test's own event loop. Bytes from each socket
 * collect in a buffer until a request head is complete; the request is then logged, announced
 * through `requested` and answered from `params`, unless one of the fault settings applies. Tests
 * change those public fields between requests, and they take effect on the next one. Held reads
 * wait in `pending_` until `release()`.
 */
#include "KumoFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

KumoFixture::KumoFixture(int sources, int destinations)
{
    params.insert(QStringLiteral("eParamID_NumberOfSources"), sources);
    params.insert(QStringLiteral("eParamID_NumberOfDestinations"), destinations);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            // As children of the fixture, sockets are deleted after its members, when these
            // lambdas are already disconnected; under `server_` they could still report a
            // disconnect with `buffers_` gone.
            socket->setParent(this);
            // Answers go out in two pieces; without this each second piece waits for a delayed ACK.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                buffers_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

// Counts reads and writes alike from `queries`, so it stops growing when `keepsRequests` is off.
int KumoFixture::countOf(const QString &param) const
{
    int count = 0;
    for (const auto &query : queries)
        count += query.value(QStringLiteral("paramid")) == param ? 1 : 0;
    return count;
}

void KumoFixture::read(QTcpSocket *socket)
{
    QByteArray &buffer = buffers_[socket];
    buffer += socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray head = buffer.left(end);
        // Removed before the request is judged, so the loop moves on after a 400 too.
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = head.split('\n').value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || requestLine[0] != "GET") {
            send(socket, 400, {});
            continue;
        }
        const QByteArray target = requestLine[1];
        if (keepsRequests)
            targets.append(QString::fromLatin1(target));
        QHash<QString, QString> query;
        // Without a `?`, indexOf gives -1 and the whole target is parsed as the query.
        const QByteArray rawQuery = target.mid(target.indexOf('?') + 1);
        for (const QByteArray &pair : rawQuery.split('&')) {
            // Split first and decoded afterwards, so an encoded `&` or `=` stays part of its
            // value.
            const qsizetype equals = pair.indexOf('=');
            const QByteArray key = equals < 0 ? pair : pair.left(equals);
            const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
            query.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                         QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
        }
        if (keepsRequests)
            queries.append(query);
        answer(socket, query);
    }
}

void KumoFixture::answer(QTcpSocket *socket, const QHash<QString, QString> &query)
{
    const QString param = query.value(QStringLiteral("paramid"));
    const QString action = query.value(QStringLiteral("action"));
    // Comes before the fault checks, so failed and held requests are announced too.
    Q_EMIT requested(param);
    // Faults are checked before "set", so a write that fails stores nothing.
    if (failAll != 0)
        return send(socket, failAll, {});
    if (statusFor.contains(param))
        return send(socket, statusFor.value(param), {});
    if (action == QLatin1String("set")) {
        if (!ignoredSets.contains(param))
            params.insert(param, query.value(QStringLiteral("value")));
        return send(socket, 200, QByteArrayLiteral("{}"));
    }
    if (param.endsWith(QLatin1String("_Status")) && failStatusReads > 0) {
        --failStatusReads;
        return send(socket, 500, {});
    }
    if (held.contains(param)) {
        pending_.append({socket, param});
        return;
    }
    send(socket, 200, valueBody(param));
}

void KumoFixture::release()
{
    // Emptying the list first means a read held during this loop waits for the next release.
    const QList<Pending> waiting = std::exchange(pending_, {});
    for (const Pending &p : waiting) {
        if (p.socket)
            send(p.socket, 200, valueBody(p.param));
    }
}

QByteArray KumoFixture::valueBody(const QString &param) const
{
    // An unknown parameter gives `{}`, which is still a 200.
    QJsonObject object;
    if (params.contains(param))
        object.insert(QStringLiteral("value"), params.value(param));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void KumoFixture::send(QTcpSocket *socket, int status, const QByteArray &body)
{
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
        " X\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head);
    socket->flush();
    // Queued, so the body leaves in a later turn of the event loop; the socket may be deleted by
    // then, hence the QPointer.
    QMetaObject::invokeMethod(
        this,
        [socket = QPointer<QTcpSocket>(socket), body] {
            if (socket)
                socket->write(body);
        },
        Qt::QueuedConnection);
}

#include "moc_KumoFixture.cpp"
