#pragma once

#include "drivers/devices/PJLinkAuth.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// The projector side of PJLink on loopback, after the standard's rules: the greeting on
// connect ("PJLINK 0", or "PJLINK 1" and a random text when a password is set), the digest
// checked in front of the first command only (a wrong one answered "PJLINK ERRA" and the
// line closed), one answer line per command, "ERR1" for what its class does not know, "OK"
// for an accepted setting.
class PJLinkFixture : public QObject {
    Q_OBJECT
public:
    QString password; // empty: no authentication
    QString random = QStringLiteral("498e4a67");
    QString greeting; // replaces the greeting when set
    int projectorClass = 1;
    QByteArray lineEnd = "\r";
    bool silent = false; // greets, then never answers
    bool mute = false; // not even a greeting
    bool closeAfterAnswer = false;
    bool lowerCase = false; // command letters of answers in lower case
    QString strayBeforeAnswer; // a line sent before every answer
    QMap<QString, QString> values{
        {QStringLiteral("CLSS"), QStringLiteral("1")},
        {QStringLiteral("NAME"), QStringLiteral("Hall")},
        {QStringLiteral("INF1"), QStringLiteral("Acme")},
        {QStringLiteral("INF2"), QStringLiteral("P1")},
        {QStringLiteral("INFO"), QStringLiteral("ERR1")},
        {QStringLiteral("INST"), QStringLiteral("11 31 32")},
        {QStringLiteral("POWR"), QStringLiteral("1")},
        {QStringLiteral("INPT"), QStringLiteral("31")},
        {QStringLiteral("AVMT"), QStringLiteral("30")},
        {QStringLiteral("ERST"), QStringLiteral("000000")},
        {QStringLiteral("LAMP"), QStringLiteral("1532 1")},
        {QStringLiteral("SNUM"), QStringLiteral("S1")},
        {QStringLiteral("SVER"), QStringLiteral("2.0")},
        {QStringLiteral("FREZ"), QStringLiteral("0")},
        {QStringLiteral("IRES"), QStringLiteral("1920x1080")},
        {QStringLiteral("FILT"), QStringLiteral("12")},
    };
    QMap<QString, QString> inputNames{{QStringLiteral("11"), QStringLiteral("PC")},
                                      {QStringLiteral("31"), QStringLiteral("HDMI 1")},
                                      {QStringLiteral("32"), QStringLiteral("HDMI 2")}};
    QMap<QString, QString> setReplies; // a set command's answer by name; "OK" otherwise
    // Raw bytes in place of a command's answer line, each piece written on a turn of its own.
    QMap<QString, QList<QByteArray>> piecesFor;
    QStringList received; // every line as it came, digest included
    int connections = 0;

    PJLinkFixture()
    {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &PJLinkFixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    // The command lines received, without digest, in order.
    QStringList commands() const
    {
        QStringList lines;
        for (const QString &line : received)
            lines.append(line.mid(line.indexOf(QLatin1Char('%'))));
        return lines;
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            ++connections;
            socket->setParent(this);
            socket->setProperty("first", true);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (mute)
                continue;
            if (!greeting.isEmpty())
                write(socket, greeting);
            else if (password.isEmpty())
                write(socket, QStringLiteral("PJLINK 0"));
            else
                write(socket, QStringLiteral("PJLINK 1 ") + random);
        }
    }

    void write(QTcpSocket *socket, const QString &line) { socket->write(line.toUtf8() + lineEnd); }

    void writePieces(QTcpSocket *socket, QList<QByteArray> pieces)
    {
        if (pieces.isEmpty())
            return;
        socket->write(pieces.takeFirst());
        socket->flush();
        // Posted rather than timed, so that the test's wait for the wire sees it pending.
        QMetaObject::invokeMethod(
            socket, [this, socket, pieces] { writePieces(socket, pieces); }, Qt::QueuedConnection);
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &pending = buffers_[socket];
        pending += socket->readAll();
        qsizetype end;
        while ((end = pending.indexOf('\r')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            received.append(line);
            if (!answer(socket, line))
                return;
        }
    }

    // False once the line is closed.
    bool answer(QTcpSocket *socket, QString line)
    {
        if (socket->property("first").toBool() && !password.isEmpty()) {
            socket->setProperty("first", false);
            if (!line.startsWith(PJLinkAuth::digest(random, password) + QLatin1Char('%'))) {
                write(socket, QStringLiteral("PJLINK ERRA"));
                socket->disconnectFromHost();
                return false;
            }
            line = line.mid(32);
        }
        socket->setProperty("first", false);
        if (silent)
            return true;
        if (!strayBeforeAnswer.isEmpty())
            write(socket, strayBeforeAnswer);
        if (const auto pieces = piecesFor.find(line.mid(2, 4)); pieces != piecesFor.end()) {
            writePieces(socket, *pieces);
            return true;
        }
        write(socket, reply(line));
        if (closeAfterAnswer) {
            socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    QString reply(const QString &line) const
    {
        const QChar digit = line.size() > 1 ? line.at(1) : QChar();
        QString name = line.mid(2, 4);
        const QString parameter = line.mid(7);
        QString value;
        if (line.size() < 7 || line.at(0) != QLatin1Char('%') || line.at(6) != QLatin1Char(' '))
            value = QStringLiteral("ERR1");
        else if (digit == QLatin1Char('2') && projectorClass < 2)
            value = QStringLiteral("ERR1");
        else if (name == QLatin1String("INNM"))
            value = inputNames.value(parameter.mid(1), QStringLiteral("ERR2"));
        else if (parameter == QLatin1String("?"))
            value = values.value(name, QStringLiteral("ERR1"));
        else
            value = setReplies.value(name, QStringLiteral("OK"));
        if (lowerCase)
            name = name.toLower();
        return QStringLiteral("%") + digit + name + QLatin1Char('=') + value;
    }

    QTcpServer server_;
    QMap<QTcpSocket *, QByteArray> buffers_;
};
