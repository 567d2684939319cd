#pragma once

#include "OwnPort.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// The device side of the HyperDeck Ethernet protocol on loopback, after the protocol's own
// rules: the 500 greeting on connect, CR LF lines, numbered one-line answers and blocks closed by
// an empty line, 5xx notifications for changes, 1xx refusals (111 with remote control off), and
// the two-step format (a token for a prepare, then a confirm that empties the disk).
class HyperDeckFixture : public QObject {
    Q_OBJECT
public:
    enum class TokenForm {
        keyed, // "216 format ready:" then "token: …" and an empty line
        bare, // "216 format ready:" then the token alone and an empty line
        bareOld, // "216 format ready" (no colon) then the token alone, no empty line
    };

    QString model = QStringLiteral("HyperDeck Studio HD Plus");
    QString name = QStringLiteral("Deck A");
    int slotCount = 2;
    QMap<QString, QString> transport{{QStringLiteral("status"), QStringLiteral("stopped")},
                                     {QStringLiteral("speed"), QStringLiteral("0")},
                                     {QStringLiteral("slot id"), QStringLiteral("1")},
                                     {QStringLiteral("display timecode"), QStringLiteral("00:00:00:00")},
                                     {QStringLiteral("timecode"), QStringLiteral("00:00:00:00")}};
    QMap<QString, QString> configuration{{QStringLiteral("record prefix"), QStringLiteral("CAM")}};
    QStringList clips{QStringLiteral("1: A.mov 00:00:00:00 00:00:10:00"),
                      QStringLiteral("2: B clip.mov 00:00:10:00 00:00:05:00")};
    bool remoteEnabled = true;
    bool answers = true; // false: reads everything, says nothing
    QStringList ignored; // lines read but never answered
    bool refusesFormat = false; // "102 unsupported" for a prepare
    TokenForm tokenForm = TokenForm::keyed;
    QString token = QStringLiteral("a1b2c3");
    QString uniqueID = QStringLiteral("7C2E0D0A1B2C");
    // A slot's status when it is not "mounted"; a slot may also answer as another slot id.
    QMap<int, QString> slotStatus;
    QMap<int, int> slotAnswersAs;
    // The confirm of this number (from 1) is refused with "102 unsupported"; 0 refuses none.
    int refusedConfirm = 0;
    // Blocks written just before the answer to a line, as a deck's notifications may be.
    QMap<QString, QByteArray> noticesBefore;
    QList<int> formatted; // slot ids whose confirm went through, in order
    // Where a write is cut in two, the second piece leaving on the next turn; -1 keeps it whole.
    std::function<qsizetype(const QByteArray &bytes)> cut;
    QStringList lines; // every line the client sent, without its line end

    // On a free loopback port unless an address and port are given (decks on several loopback
    // addresses answer on one port, as real decks do).
    explicit HyperDeckFixture(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0)
    {
        server_.listen(address, port);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &HyperDeckFixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    // Listens at `port` on `address` instead, or says why it cannot.
    TestSupport::PortTry listenAt(const QHostAddress &address, quint16 port)
    {
        return TestSupport::listenAt(server_, address, port);
    }
    bool hasClient() const { return peer_ && peer_->state() == QAbstractSocket::ConnectedState; }
    qsizetype count(const QString &line) const { return lines.count(line); }

    // Raw protocol text to the client ("\n" is sent as CR LF).
    void write(QByteArray text)
    {
        text.replace("\n", "\r\n");
        writeRaw(text);
    }

    void writeRaw(const QByteArray &bytes)
    {
        if (!peer_)
            return;
        // What is written while a cut write's second piece waits goes behind it, in order.
        if (!deferred_.isEmpty()) {
            deferred_ += bytes;
            return;
        }
        const qsizetype at = cut ? cut(bytes) : -1;
        if (at <= 0 || at >= bytes.size()) {
            peer_->write(bytes);
            return;
        }
        peer_->write(bytes.left(at));
        peer_->flush();
        deferred_ = bytes.mid(at);
        QTimer::singleShot(0, this, [this] {
            if (peer_)
                peer_->write(std::exchange(deferred_, {}));
        });
    }

    QByteArray transportBlock(int code) const { return block(code, "transport info", transport); }

Q_SIGNALS:
    void lineReceived(const QString &line);

private:
    static QByteArray block(int code, const QByteArray &title, const QMap<QString, QString> &fields)
    {
        QByteArray text = QByteArray::number(code) + ' ' + title + ":\n";
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            text += it.key().toUtf8() + ": " + it.value().toUtf8() + '\n';
        return text + '\n';
    }

    void accept()
    {
        peer_ = server_.nextPendingConnection();
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &HyperDeckFixture::read);
        if (answers)
            write("500 connection info:\nprotocol version: 1.11\nmodel: " + model.toUtf8() + "\n\n");
    }

    void read()
    {
        pending_ += peer_->readAll();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            const QString text = QString::fromUtf8(line);
            lines << text;
            if (answers && !ignored.contains(text))
                answer(text);
            Q_EMIT lineReceived(text);
        }
    }

    void answer(const QString &line)
    {
        if (noticesBefore.contains(line))
            write(noticesBefore.value(line));
        const QString verb = line.section(u':', 0, 0);
        if (line == u"device info") {
            write(block(204, "device info",
                        {{QStringLiteral("model"), model},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("unique id"), uniqueID},
                         {QStringLiteral("slot count"), QString::number(slotCount)},
                         {QStringLiteral("protocol version"), QStringLiteral("1.11")}}));
        } else if (line == u"transport info") {
            write(transportBlock(208));
        } else if (line == u"configuration") {
            write(block(211, "configuration", configuration));
        } else if (line == u"remote") {
            write(block(210, "remote info",
                        {{QStringLiteral("enabled"),
                          remoteEnabled ? QStringLiteral("true") : QStringLiteral("false")},
                         {QStringLiteral("override"), QStringLiteral("false")}}));
        } else if (line == u"clips get") {
            write(clipsBlock());
        } else if (line.startsWith(u"slot info: slot id: ")) {
            answerSlot(line.mid(20).toInt());
        } else if (line.startsWith(u"remote: ")) {
            write("200 ok\n");
        } else if (line == u"ping" || verb == u"notify") {
            write("200 ok\n");
        } else if (line == u"quit") {
            write("200 ok\n");
            peer_->flush();
            peer_->disconnectFromHost();
        } else if (!remoteEnabled && isCommand(verb)) {
            write("111 remote control disabled\n");
        } else if (verb == u"configuration") {
            const QString field = line.section(u':', 1, 1).trimmed();
            configuration.insert(field, line.section(u':', 2).trimmed());
            write("200 ok\n");
            write(block(511, "configuration", configuration));
        } else if (verb == u"format") {
            answerFormat(line);
        } else if (line.startsWith(u"slot select: slot id: ")) {
            write("200 ok\n");
            transport.insert(QStringLiteral("slot id"), line.mid(22));
            write(transportBlock(508));
        } else if (verb == u"record" || verb == u"play" || verb == u"stop") {
            write("200 ok\n");
            transport.insert(QStringLiteral("status"), verb == u"stop" ? QStringLiteral("stopped") : verb);
            write(transportBlock(508));
        } else {
            write("100 syntax error\n");
        }
    }

    static bool isCommand(const QString &verb)
    {
        return verb == u"record" || verb == u"play" || verb == u"stop" || verb == u"format";
    }

    QByteArray clipsBlock() const
    {
        QByteArray text = "205 clips info:\nclip count: " + QByteArray::number(clips.size()) + '\n';
        for (const QString &clip : clips)
            text += clip.toUtf8() + '\n';
        return text + '\n';
    }

    void answerSlot(int slot)
    {
        if (slot < 1 || slot > slotCount) {
            write("102 unsupported\n");
            return;
        }
        write(block(202, "slot info",
                    {{QStringLiteral("slot id"), QString::number(slotAnswersAs.value(slot, slot))},
                     {QStringLiteral("status"), slotStatus.value(slot, QStringLiteral("mounted"))},
                     {QStringLiteral("volume name"), QStringLiteral("Disk ") + QString::number(slot)}}));
    }

    void answerFormat(const QString &line)
    {
        if (line.startsWith(u"format: confirm: ")) {
            if (line.mid(17) != token) {
                write("161 invalid token\n");
                return;
            }
            if (++confirms_ == refusedConfirm) {
                write("102 unsupported\n");
                return;
            }
            write("200 ok\n");
            formatted << preparedSlot_;
            clips.clear();
            return;
        }
        if (refusesFormat) {
            write("102 unsupported\n");
            return;
        }
        preparedSlot_ = line.section(QStringLiteral("slot id: "), 1).section(u' ', 0, 0).toInt();
        switch (tokenForm) {
        case TokenForm::keyed:
            write("216 format ready:\ntoken: " + token.toUtf8() + "\n\n");
            break;
        case TokenForm::bare:
            write("216 format ready:\n" + token.toUtf8() + "\n\n");
            break;
        case TokenForm::bareOld:
            write("216 format ready\n" + token.toUtf8() + "\n");
            break;
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray pending_;
    QByteArray deferred_;
    int confirms_ = 0;
    int preparedSlot_ = 0;
};
