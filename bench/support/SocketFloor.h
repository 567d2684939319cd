#pragma once

// The socket floor of the benchmarks that talk to a peer on loopback (BenchFloor.h): the same bytes
// carried both ways over a plain Qt connection on this thread and read by a bare line parse, with
// none of ours: what the sockets and the event loop cost before any driver code runs.
#include "Floors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace SocketFloor {

// A plain peer on this thread: on every connection it takes, each request's worth of bytes that
// arrives is answered with one answer.
class Peer {
public:
    Peer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *session = server_.nextPendingConnection()) {
                auto received = std::make_shared<qsizetype>(0);
                QObject::connect(session, &QIODevice::readyRead, session, [this, session, received] {
                    const QByteArray got = session->readAll();
                    Floors::readLines(got);
                    for (*received += got.size(); !request_.isEmpty() && *received >= request_.size();
                         *received -= request_.size())
                        session->write(answer_);
                });
                QObject::connect(session, &QAbstractSocket::disconnected, session, &QObject::deleteLater);
            }
        });
    }

    // One exchange: a new connection, `request` sent, `answer` read back whole and parsed.
    void exchange(const QByteArray &request, const QByteArray &answer)
    {
        request_ = request;
        answer_ = answer;
        QTcpSocket client;
        qsizetype got = 0;
        QObject::connect(&client, &QIODevice::readyRead, [&] {
            const QByteArray bytes = client.readAll();
            got += bytes.size();
            Floors::readLines(bytes);
        });
        client.connectToHost(QHostAddress::LocalHost, server_.serverPort());
        client.write(request);
        while (got < answer.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        client.disconnectFromHost();
        QCoreApplication::processEvents();
    }

    // `count` exchanges of one line each way on one connection, each sent once the last answer is
    // back, as a request and answer protocol does.
    void lines(int count, const QByteArray &request, const QByteArray &answer)
    {
        request_ = request;
        answer_ = answer;
        QTcpSocket client;
        int answered = 0;
        qsizetype got = 0;
        QObject::connect(&client, &QIODevice::readyRead, [&] {
            const QByteArray bytes = client.readAll();
            Floors::readLines(bytes);
            for (got += bytes.size(); got >= answer.size(); got -= answer.size()) {
                if (++answered < count)
                    client.write(request);
            }
        });
        client.connectToHost(QHostAddress::LocalHost, server_.serverPort());
        client.write(request);
        while (answered < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        client.disconnectFromHost();
        QCoreApplication::processEvents();
    }

private:
    QTcpServer server_;
    QByteArray request_;
    QByteArray answer_;
};

} // namespace SocketFloor
