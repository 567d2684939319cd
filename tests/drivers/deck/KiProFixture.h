/*
 * Answers HTTP requests on a loopback port from public fields that a test may change between
 * requests. Bytes gather per socket until a blank line ends a request; its target is then recorded
 * and signalled, and the answer is built and either written or kept for release(). An answer shows
 * the fields as they were when its request arrived, even if it is sent later. Everything runs on
 * the event loop of the fixture's thread, so a test has to let that loop run before requests are
 * seen.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <functional>

// A Ki Pro's HTTP parameter interface on loopback: the parameter list at "desc.json" (or at the
// older "descriptors?paramid=*"), and "config?action=get" and "action=set" answered with the
// unit's JSON for one parameter. HTTP/1.1 with keep-alive, one answer per request.
class KiProFixture : public QObject {
    Q_OBJECT
public:
    // Both parts go out as JSON strings, numbers included: state 2 is sent as "2". With an empty
    // `valueName`, a client has to find the name in the descriptor's "enum_values".
    struct Parameter {
        QString value;
        QString valueName;
    };

    QByteArray descriptors = defaultDescriptors();
    // Applies to "desc.json" while `olderListPath` is false. The older path ignores it and answers
    // 200 or 404.
    int listStatus = 200;
    bool olderListPath = false; // the list lives only at "descriptors?paramid=*"
    // A write doesn't change these values, so a test that wants the unit to follow a command sets
    // the new state itself. A read of a parameter not listed here gets a 404.
    QMap<QString, Parameter> parameters{{"eParamID_TransportState", {"2", ""}},
                                        {"eParamID_DisplayTimecode", {"01:00:00:00", ""}},
                                        {"eParamID_MediaState", {"0", "Record-Play"}},
                                        {"eParamID_SysName", {"  Studio Ki Pro  ", ""}}};
    // Looked up before the action is, so it covers reads and writes of that parameter alike.
    QMap<QString, int> statusFor; // a parameter answered with this HTTP status
    int setStatus = 200;
    // Requests are still recorded while this is set, and those passed over get no answer later,
    // even once it is cleared.
    bool silent = false; // reads requests, answers none
    bool holding = false; // keeps answers back until release()
    QStringList requests; // every request target, without the leading "/"
    // Called for every accepted write of the transport command, with its value.
    std::function<void(const QString &value)> onCommand;

    KiProFixture()
    {
        // Without a port given, the system picks a free one, which port() then tells.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &KiProFixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }

    void release()
    {
        // Cleared first, so requests that arrive from now on are answered directly. The kept
        // answers go out in the order their requests came.
        holding = false;
        const auto held = std::exchange(held_, {});
        for (const auto &[socket, answer] : held) {
            if (socket)
                socket->write(answer);
        }
    }

    // The body of the answer to a read of `id`.
    static QByteArray reading(const QString &id, const Parameter &parameter)
    {
        return QJsonDocument(
                   QJsonObject{{"name", id}, {"value", parameter.value}, {"value_name", parameter.valueName}})
            .toJson();
    }

    // The tests rely on these numbers and texts: play is sent as 1, stop as 4 and a backward
    // shuttle as 6, and state 2 is named "Recording" from here.
    static QByteArray defaultDescriptors()
    {
        return R"({"descriptors": [
            {"param_id": "eParamID_TransportCommand", "param_name": "Transport Command", "enum_values": [
                {"value": 1, "text": "Play Command"}, {"value": 3, "text": "Record Command"},
                {"value": 4, "text": "Stop Command"}, {"value": 5, "text": "Fast Forward"},
                {"value": 6, "text": "Fast Reverse"}, {"value": 9, "text": "Next Clip"},
                {"value": 10, "text": "Previous Clip"}]},
            {"param_id": "eParamID_TransportState", "enum_values": [
                {"value": 1, "text": "Idle"}, {"value": 2, "text": "Recording"}, {"value": 3, "text": "Forward"}]},
            {"param_id": "eParamID_DisplayTimecode"}, {"param_id": "eParamID_MediaState"},
            {"param_id": "eParamID_SysName"}, {"param_id": "eParamID_VideoInput_1"},
            {"param_id": "eParamID_TransportRequestedSpeed"}]})";
    }

Q_SIGNALS:
    // Emitted once the target is in `requests` and before the answer is built, so a directly
    // connected slot sees the new count.
    void requested(const QString &target);

private:
    void accept()
    {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            // The socket deletes itself when the client hangs up, possibly while an answer for it
            // is still held.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &pending = pending_[socket];
        pending += socket->readAll();
        // One read may bring half a request or several. An unfinished one stays in `pending` for
        // the next read. Bodies aren't looked for, so a request has to end with its headers.
        for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            const QByteArray head = pending.left(end);
            pending.remove(0, end + 4);
            // From "GET /desc.json HTTP/1.1" the second word is "/desc.json", and dropping its
            // first character leaves "desc.json".
            const QString target = QString::fromLatin1(head.split(' ').value(1)).mid(1);
            requests << target;
            Q_EMIT requested(target);
            if (silent)
                continue;
            const QByteArray answer = respond(target);
            if (holding)
                held_.append({socket, answer});
            else
                socket->write(answer);
        }
    }

    // The content length is what tells a client where the answer ends, since the connection stays
    // open for the next request.
    static QByteArray http(int status, const QByteArray &body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: keep-alive\r\n\r\n" + body;
    }

    QByteArray respond(const QString &target)
    {
        if (target == "desc.json")
            return olderListPath ? http(404, "not found") : http(listStatus, descriptors);
        if (target.startsWith("descriptors?"))
            return olderListPath ? http(200, descriptors) : http(404, "not found");
        // For "config?action=get&paramid=X" this keeps "action=get&paramid=X". The path in front
        // of the "?" isn't checked.
        const QUrlQuery query(target.section(u'?', 1));
        const QString id = query.queryItemValue("paramid");
        if (statusFor.contains(id))
            return http(statusFor.value(id), "{}");
        if (query.queryItemValue("action") == "set") {
            if (setStatus != 200)
                return http(setStatus, "{}");
            // Full decoding turns %26 back into "&", so the callback gets the value as it was
            // before the client encoded it.
            const QString value = query.queryItemValue("value", QUrl::FullyDecoded);
            // Runs for a write to any parameter, since `id` isn't checked here, and before the
            // answer is sent.
            if (onCommand)
                onCommand(value);
            return http(200, QJsonDocument(QJsonObject{{"name", id}, {"value", value}}).toJson());
        }
        if (!parameters.contains(id))
            return http(404, "{}");
        return http(200, reading(id, parameters.value(id)));
    }

    QTcpServer server_;
    QMap<QTcpSocket *, QByteArray> pending_;
    // A guarded pointer turns null when its socket is deleted, and release() then skips that
    // answer.
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> held_;
};
