#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// The router's side of the KUMO parameter interface on 127.0.0.1, port 0: HTTP/1.1 GET
// requests (read as they arrive, in pieces or several per connection), query parameters
// percent-decoded, JSON answers {"value": …}. Answers are written in two pieces so that the
// client meets an answer split across reads.
class KumoFixture : public QObject {
    Q_OBJECT

public:
    KumoFixture(int sources, int destinations);

    quint16 port() const { return server_.serverPort(); }
    void close() { server_.close(); }

    // Parameter id to the value the router answers; "set" requests store the decoded text.
    QHash<QString, QJsonValue> params;
    // Parameters answered with this status and an empty body instead.
    QHash<QString, int> statusFor;
    // Every request answered with this status when not 0.
    int failAll = 0;
    // The next this many reads of any "_Status" parameter answer 500.
    int failStatusReads = 0;
    // Parameters whose "set" the router acknowledges but does not apply.
    QSet<QString> ignoredSets;
    // Parameters whose reads wait until release() is called.
    QSet<QString> held;

    // Raw request targets in arrival order, and the decoded query of each; kept unless a device
    // that answers without end, whose every request would be kept, turns it off.
    QStringList targets;
    QList<QHash<QString, QString>> queries;
    bool keepsRequests = true;

    // Answers every held read, with the values the parameters have now.
    void release();
    int countOf(const QString &param) const;

Q_SIGNALS:
    void requested(const QString &paramid);

private:
    struct Pending {
        QPointer<QTcpSocket> socket;
        QString param;
    };

    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QHash<QString, QString> &query);
    void send(QTcpSocket *socket, int status, const QByteArray &body);
    QByteArray valueBody(const QString &param) const;

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
    QList<Pending> pending_;
};
