#pragma once

#include "support/OwnPort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// A real HTTP server with Digest logins in front of a Canon controller's two resources: lighttpd
// with mod_auth and a plain user file, on a free loopback port, with a private configuration in
// a temporary folder. "info.cgi" is a static "camno:=3"; "control.cgi" answers "OK".
class LighttpdPeer {
public:
    static QString executable()
    {
        return QStandardPaths::findExecutable(QStringLiteral("lighttpd"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    }

    ~LighttpdPeer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Starts lighttpd with a login of `user` and `password`; `algorithms` is mod_auth's list
    // ("MD5", "SHA-256" or both). False with a reason in `failure` when it does not come up.
    bool start(const QString &user, const QString &password, const QString &algorithms)
    {
        const QString root = dir_.path();
        QDir().mkpath(root + "/www/-wvhttp-01-");
        write(root + "/www/-wvhttp-01-/info.cgi", "camno:=3\n");
        write(root + "/www/-wvhttp-01-/control.cgi", "OK\n");
        write(root + "/users", (user + u':' + password + u'\n').toUtf8());
        port_ = TestSupport::candidatePort();
        write(
            root + "/lighttpd.conf",
            ("server.document-root = \"" + root +
             "/www\"\n"
             "server.bind = \"127.0.0.1\"\n"
             "server.port = " +
             QString::number(port_) +
             "\n"
             "server.errorlog = \"" +
             root +
             "/error.log\"\n"
             "server.modules = (\"mod_auth\", \"mod_authn_file\")\n"
             // A refused login is answered at once, not after the usual pause.
             "server.feature-flags = ( \"auth.delay-invalid-creds\" => \"disable\" )\n"
             "auth.backend = \"plain\"\n"
             "auth.backend.plain.userfile = \"" +
             root +
             "/users\"\n"
             "auth.require = ( \"/-wvhttp-01-/\" => ( \"method\" => \"digest\", \"realm\" => \"RC-IP1000\", "
             "\"require\" => \"valid-user\", \"algorithm\" => \"" +
             algorithms + "\" ) )\n")
                .toUtf8());
        process_.start(executable(), {QStringLiteral("-D"), QStringLiteral("-f"), root + "/lighttpd.conf"});
        if (!process_.waitForStarted(3000)) {
            failure = "lighttpd did not start: " + process_.errorString();
            return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port_);
            if (socket.waitForConnected(100))
                return true;
            if (process_.state() == QProcess::NotRunning)
                break;
            QTest::qWait(20);
        }
        failure = "lighttpd did not listen: " + QString::fromUtf8(process_.readAllStandardError());
        return false;
    }

    quint16 port() const { return port_; }

    QString failure;

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
