#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The router side of the Quartz protocol on loopback, written from the protocol's rules: it
// reads lines ended by CR, answers ".IV{d}" with ".AV{d},{s}" and obeys ".SV{d},{s}" with an
// update ".UV{d},{s}" (or ".E" when it refuses). Ports on the wire count from 1.
class QuartzFixture : public QObject {
    Q_OBJECT
public:
    QMap<int, int> routing{{1, 4}, {2, 2}, {6, 3}}; // wire destination -> wire source
    bool answers = true; // false: the router goes silent (reads, never writes)
    bool refuses = false; // ".E" for every set command
    bool splitsWrites = false; // replies leave in small pieces that cut lines apart
    QByteArray lineEnd = "\r\n";
    QStringList lines; // every line the client sent, without its CR

    QuartzFixture()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &QuartzFixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    QTcpSocket *peer() const { return peer_; }

    void writeLine(const QByteArray &line) { write(line + lineEnd); }

    void write(const QByteArray &bytes)
    {
        if (!peer_)
            return;
        if (!splitsWrites) {
            peer_->write(bytes);
            peer_->flush();
            return;
        }
        outgoing_ += bytes;
        if (!draining_) {
            draining_ = true;
            QTimer::singleShot(0, this, &QuartzFixture::drain);
        }
    }

    // Lets everything written so far reach the client and be read there.
    void deliver()
    {
        while (draining_)
            QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

Q_SIGNALS:
    void lineReceived(const QString &line);

private:
    void accept()
    {
        peer_ = server_.nextPendingConnection();
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &QuartzFixture::read);
    }

    // Five bytes at a time: every answer is cut somewhere, often between CR and LF.
    void drain()
    {
        if (!peer_)
            return;
        peer_->write(outgoing_.left(5));
        peer_->flush();
        outgoing_.remove(0, 5);
        draining_ = !outgoing_.isEmpty();
        if (draining_)
            QTimer::singleShot(0, this, &QuartzFixture::drain);
    }

    void read()
    {
        pending_ += peer_->readAll();
        for (qsizetype end = pending_.indexOf('\r'); end >= 0; end = pending_.indexOf('\r')) {
            const QString line = QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
            lines << line;
            if (answers)
                answer(line);
            Q_EMIT lineReceived(line);
        }
    }

    void answer(const QString &line)
    {
        const QStringList numbers = line.mid(3).split(u',');
        if (line.startsWith(u".IV")) {
            const int destination = numbers.value(0).toInt();
            if (routing.contains(destination))
                writeLine(".AV" + QByteArray::number(destination) + ',' +
                          QByteArray::number(routing.value(destination)));
        } else if (line.startsWith(u".SV") && refuses) {
            writeLine(".E");
        } else if (line.startsWith(u".SV") && numbers.size() == 2) {
            routing[numbers[0].toInt()] = numbers[1].toInt();
            writeLine(".UV" + numbers[0].toUtf8() + ',' + numbers[1].toUtf8());
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray pending_;
    QByteArray outgoing_;
    bool draining_ = false;
};
