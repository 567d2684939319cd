#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The device side of the Videohub protocol on loopback: it sends its state unasked when a
// client connects, answers every block with ACK or NAK, reports each change it makes as an
// ordinary state block, and answers a header-only block with that whole table.
class VideohubFixture : public QObject {
    Q_OBJECT
public:
    QByteArray model = "Smart Videohub 12x12";
    int inputs = 4;
    int outputs = 4;
    QMap<int, QString> inputLabels{{0, QStringLiteral("Cam 1")}, {1, QStringLiteral("Cam 2")}};
    QMap<int, int> routing{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    QMap<int, char> locks{{0, 'U'}, {1, 'L'}, {2, 'U'}, {3, 'U'}};
    bool sendsLocks = true;
    bool sendsEndPrelude = true;
    bool splitsDump = false; // the dump leaves in two writes, cut inside a block
    bool lineEndsCRLF = false;
    bool refuses = false; // NAK for every block with a body
    bool answers = true; // false: the device goes silent (reads, never writes)
    QList<QByteArray> blocks; // every block the client sent, without its empty line

    explicit VideohubFixture(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0)
    {
        server_.listen(address, port);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &VideohubFixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    QTcpSocket *peer() const { return peer_; }

    // Sends raw protocol text to the client.
    void write(const QByteArray &text)
    {
        QByteArray bytes = text;
        if (lineEndsCRLF)
            bytes.replace("\n", "\r\n");
        if (peer_)
            peer_->write(bytes);
    }

    QByteArray dump() const
    {
        QByteArray text = "PROTOCOL PREAMBLE:\nVersion: 2.3\n\n"
                          "VIDEOHUB DEVICE:\nDevice present: true\nModel name: " +
            model + "\nFriendly name: Studio Hub\nUnique ID: 7C2E0D0A1B2C\n";
        text += "Video inputs: " + QByteArray::number(inputs) +
            "\nVideo outputs: " + QByteArray::number(outputs) + "\n\n";
        text += "INPUT LABELS:\n";
        for (auto it = inputLabels.cbegin(); it != inputLabels.cend(); ++it)
            text += QByteArray::number(it.key()) + ' ' + it.value().toUtf8() + '\n';
        text += '\n' + routingTable();
        if (sendsLocks)
            text += locksTable();
        if (sendsEndPrelude)
            text += "END PRELUDE:\n\n";
        return text;
    }

    QByteArray routingTable() const
    {
        QByteArray text = "VIDEO OUTPUT ROUTING:\n";
        for (auto it = routing.cbegin(); it != routing.cend(); ++it)
            text += QByteArray::number(it.key()) + ' ' + QByteArray::number(it.value()) + '\n';
        return text + '\n';
    }

    QByteArray locksTable() const
    {
        QByteArray text = "VIDEO OUTPUT LOCKS:\n";
        for (auto it = locks.cbegin(); it != locks.cend(); ++it)
            text += QByteArray::number(it.key()) + ' ' + it.value() + '\n';
        return text + '\n';
    }

Q_SIGNALS:
    void blockReceived(const QByteArray &block);

private:
    void accept()
    {
        peer_ = server_.nextPendingConnection();
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &VideohubFixture::read);
        const QByteArray text = dump();
        if (!splitsDump) {
            write(text);
            return;
        }
        const qsizetype cut = text.indexOf("Cam 2");
        write(text.left(cut));
        peer_->flush();
        QTimer::singleShot(0, this, [this, rest = text.mid(cut)] { write(rest); });
    }

    void read()
    {
        pending_ += peer_->readAll();
        for (qsizetype end = pending_.indexOf("\n\n"); end >= 0; end = pending_.indexOf("\n\n")) {
            const QByteArray block = pending_.left(end);
            pending_.remove(0, end + 2);
            // A take of nothing leaves one more line feed behind; a device skips empty lines.
            while (pending_.startsWith('\n'))
                pending_.remove(0, 1);
            blocks << block;
            if (answers)
                answer(block);
            Q_EMIT blockReceived(block);
        }
    }

    void answer(const QByteArray &block)
    {
        QList<QByteArray> lines = block.split('\n');
        const QByteArray header = lines.takeFirst();
        if (header == "PING:") {
            write("ACK\n\n");
            return;
        }
        if (lines.isEmpty()) {
            write("ACK\n\n");
            if (header == "VIDEO OUTPUT ROUTING:")
                write(routingTable());
            else if (header == "VIDEO OUTPUT LOCKS:")
                write(locksTable());
            return;
        }
        if (refuses) {
            write("NAK\n\n");
            return;
        }
        write("ACK\n\n");
        // Every client hears the change in the device's own words.
        write(apply(header, lines) + "\n");
    }

    QByteArray apply(const QByteArray &header, const QList<QByteArray> &lines)
    {
        QByteArray echo = header + '\n';
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split(' ');
            if (header == "VIDEO OUTPUT ROUTING:") {
                routing[parts.at(0).toInt()] = parts.at(1).toInt();
            } else if (header == "VIDEO OUTPUT LOCKS:") {
                const char letter = parts.at(1) == "F" ? 'U' : parts.at(1).at(0);
                locks[parts.at(0).toInt()] = letter;
                echo += parts.at(0) + ' ' + letter + '\n';
                continue;
            }
            echo += line + '\n';
        }
        return echo;
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray pending_;
};
