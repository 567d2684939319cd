#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

// A Panasonic AW camera's HTTP interface on loopback: every GET is recorded by its request
// target and answered with `status` and `body`, or left unanswered while `silent` is set, or
// answered only at `release()` while `held` is set (a camera slow to answer).
class AWCameraFixture : public QObject {
    Q_OBJECT
public:
    int status = 200;
    QByteArray body = "d11";
    bool silent = false;
    bool held = false;
    // How many bytes of filler to send before the body (for the size limit).
    qsizetype padding = 0;
    QList<QByteArray> targets;

    AWCameraFixture()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server_.nextPendingConnection()) {
                peer->setParent(this);
                QObject::connect(peer, &QTcpSocket::readyRead, this, [this, peer] { read(peer); });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }

    void release()
    {
        for (const QPointer<QTcpSocket> &peer : std::exchange(waiting_, {})) {
            if (peer)
                answer(peer);
        }
    }

Q_SIGNALS:
    void requested();

private:
    void read(QTcpSocket *peer)
    {
        QByteArray &buffer = buffers_[peer];
        buffer += peer->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffers_.remove(peer);
        targets.append(requestLine.value(1));
        Q_EMIT requested();
        if (silent)
            return;
        if (held) {
            waiting_.append(peer);
            return;
        }
        answer(peer);
    }

    void answer(QTcpSocket *peer)
    {
        const QByteArray content = QByteArray(padding, ' ') + body;
        peer->write("HTTP/1.1 " + QByteArray::number(status) +
                    " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n" + content);
        peer->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
    QList<QPointer<QTcpSocket>> waiting_;
};
