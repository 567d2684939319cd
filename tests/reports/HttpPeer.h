#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// The report service's side of HTTP/1.1 on loopback: it reads each request whole (headers, then
// Content-Length bytes) and answers with the next scripted reply (an acceptance when none is
// left), keeping what it received.
class HttpPeer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray retryAfter;
        QByteArray location; // sent as a Location header when set
    };
    struct Request {
        QByteArray head;
        QByteArray body;
        QByteArray header(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };

    HttpPeer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QString base() const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(server_.serverPort());
    }
    QUrl endpoint() const { return QUrl(base() + QStringLiteral("/api/report.php")); }

    QList<Reply> replies;
    QList<Request> received;
    bool silent = false; // read requests but never answer
    bool hangsUp = false; // read requests and close the connection without an answer

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request{buffer.left(end), {}};
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        received.append(request);
        if (silent)
            return;
        if (hangsUp) {
            socket->disconnectFromHost();
            return;
        }
        const Reply reply =
            replies.isEmpty() ? Reply{200, R"({"ok":true,"id":"r1"})", {}} : replies.takeFirst();
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: application/json\r\n";
        if (!reply.retryAfter.isEmpty())
            out += "Retry-After: " + reply.retryAfter + "\r\n";
        if (!reply.location.isEmpty())
            out += "Location: " + reply.location + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
        socket->write(out);
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};
