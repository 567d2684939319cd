#pragma once

#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <utility>

// The device side of a small HTTP/1.1 server on loopback: each request head is handed to
// `answer`, which gives the whole response, or nothing to close the connection without one.
// With `holding` set, responses wait until release(). A response that says "Connection: close"
// closes the connection after it. `open` counts requests not yet answered.
class HttpPeer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString target;
        QMap<QByteArray, QByteArray> headers; // names lower case
    };

    std::function<std::optional<QByteArray>(const Request &)> answer;
    QList<Request> requests;
    bool holding = false;
    int open = 0;
    int mostOpen = 0;

    HttpPeer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &HttpPeer::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    QStringList targets() const
    {
        QStringList found;
        for (const Request &request : requests)
            found << request.target;
        return found;
    }

    static QByteArray response(int status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not OK") +
            "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
            extraHeaders + "\r\n" + body;
    }

    void release()
    {
        holding = false;
        for (const auto &[socket, reply] : std::exchange(held_, {}))
            deliver(socket, reply);
    }

Q_SIGNALS:
    void requested();

private:
    void accept()
    {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &pending = pending_[socket];
        pending += socket->readAll();
        for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            const QList<QByteArray> lines = pending.left(end).split('\n');
            pending.remove(0, end + 4);
            Request request{QString::fromLatin1(lines.value(0).split(' ').value(1)), {}};
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            requests << request;
            mostOpen = std::max(mostOpen, ++open);
            const std::optional<QByteArray> reply = answer ? answer(request) : std::nullopt;
            Q_EMIT requested();
            if (holding)
                held_.append({socket, reply});
            else
                deliver(socket, reply);
        }
    }

    void deliver(const QPointer<QTcpSocket> &socket, const std::optional<QByteArray> &reply)
    {
        --open;
        if (!socket)
            return;
        if (reply)
            socket->write(*reply);
        if (!reply || reply->contains("\r\nConnection: close\r\n"))
            socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QTcpSocket *, QByteArray> pending_;
    QList<std::pair<QPointer<QTcpSocket>, std::optional<QByteArray>>> held_;
};

// Like RouterTestSupport::runUntil, for drivers whose requests leave through the network access
// manager's own thread: after the wire settles, each step gives that thread a moment (ending at
// once when `done` holds) to write what the last fake step asked for.
inline bool runUntilAnswered(FakeClock &clock, const std::function<bool()> &done, qint64 maxFakeMs,
                             qint64 stepMs)
{
    for (qint64 spent = 0;; spent += stepMs) {
        LoopbackWire::settle();
        if (QTest::qWaitFor(done, 20))
            return true;
        if (spent > maxFakeMs)
            return false;
        clock.advance(stepMs);
    }
}
