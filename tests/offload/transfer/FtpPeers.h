#pragma once

#include "../../support/OwnPort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <pwd.h>

#include <sys/stat.h>
#include <unistd.h>

// Real FTP servers for the offload's tests, each on a free loopback port with a private
// configuration in a temporary folder, stopped when the peer goes away.
class FtpPeer {
public:
    ~FtpPeer() { stop(); }

    void stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }

    int port() const { return port_; }
    // The folder served as "/".
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    QString failure() const { return failure_; }
    // The last start failed because another program holds the port it was given.
    bool portTaken() const { return failure_.contains(u"could not bind listening"); }

    // vsftpd, serving `root()` anonymously; "/dest" (and below) takes uploads, folders, appends
    // and renames, as a destination server does. Several decks share one port on loopback
    // addresses of their own (`address`, `port`); by default vsftpd takes a port of the system's
    // choosing on 127.0.0.1.
    // `bytesPerSecond` above 0 slows every transfer down to that rate.
    bool startVsftpd(const QString &address = QStringLiteral("127.0.0.1"), int port = 0,
                     int bytesPerSecond = 0)
    {
        address_ = address;
        failure_.clear();
        const QString base = dir_.path();
        ::chmod(QFile::encodeName(base).constData(), 0755);
        QDir().mkpath(root() + QStringLiteral("/dest"));
        QDir().mkpath(base + QStringLiteral("/empty"));
        // The anonymous user writes as "ftp"; the served root itself must stay read-only.
        const QByteArray dest = QFile::encodeName(root() + QStringLiteral("/dest"));
        if (::chown(dest.constData(), ftpUid(), ftpGid()) != 0)
            return fail(QStringLiteral("cannot hand /dest to the ftp user"));
        port_ = port;
        const QString config =
            QStringLiteral("listen=YES\nlisten_address=%4\nlisten_port=%1\n"
                           "background=NO\nanonymous_enable=YES\nno_anon_password=YES\n"
                           "anon_root=%2\nlocal_enable=NO\nwrite_enable=YES\n"
                           "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                           "anon_other_write_enable=YES\nanon_umask=022\n"
                           "seccomp_sandbox=NO\nsecure_chroot_dir=%3/empty\n"
                           "xferlog_enable=NO\nvsftpd_log_file=%3/log\npasv_enable=YES\n"
                           "pasv_address=%4\nmax_per_ip=0\nmax_clients=0\nforce_dot_files=YES\n")
                .arg(port_)
                .arg(root(), base, address);
        const QString rate =
            bytesPerSecond > 0 ? QStringLiteral("anon_max_rate=%1\n").arg(bytesPerSecond) : QString();
        write(base + QStringLiteral("/vsftpd.conf"), (config + rate).toUtf8());
        // vsftpd says why it stops on its control channel, standard input when no client has come;
        // pointed at the output, the reason reaches the failure.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([] { ::dup2(STDOUT_FILENO, STDIN_FILENO); });
        process_.start(QStringLiteral("/usr/sbin/vsftpd"), {base + QStringLiteral("/vsftpd.conf")});
        if (!process_.waitForStarted(5000))
            return fail(QStringLiteral("vsftpd did not start"));
        return awaitListening();
    }

    // vsftpd as above at `port`, which another program may hold: then `taken`, for the caller
    // to try another.
    TestSupport::PortTry tryVsftpd(const QString &address, int port, int bytesPerSecond = 0)
    {
        stop();
        if (startVsftpd(address, port, bytesPerSecond))
            return TestSupport::PortTry::started;
        return portTaken() ? TestSupport::PortTry::taken : TestSupport::PortTry::failed;
    }

    // pyftpdlib with the fault handlers of fault_ftp.py, anonymous and as `user` / `password`.
    bool startFaults(const QString &user = QStringLiteral("op"),
                     const QString &password = QStringLiteral("secret"))
    {
        return startScript(QStringLiteral(VANTREL_FAULT_FTP), user, password);
    }

    // Another pyftpdlib script that takes the same arguments and prints its port the same way.
    bool startScript(const QString &script, const QString &user = QStringLiteral("op"),
                     const QString &password = QStringLiteral("secret"))
    {
        QDir().mkpath(root());
        process_.start(QStringLiteral("/usr/bin/python3"), {script, root(), user, password});
        if (!process_.waitForReadyRead(10000))
            return fail(QStringLiteral("the fault server did not start: ") + process_.readAllStandardError());
        port_ = process_.readLine().trimmed().toInt();
        return port_ > 0 || fail(QStringLiteral("the fault server gave no port"));
    }

    void put(const QString &path, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(root() + path).path());
        write(root() + path, bytes);
    }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    static uid_t ftpUid()
    {
        const passwd *user = ::getpwnam("ftp");
        return user ? user->pw_uid : 0;
    }
    static gid_t ftpGid()
    {
        const passwd *user = ::getpwnam("ftp");
        return user ? user->pw_gid : 0;
    }

    // Done once vsftpd holds its listening socket: a connection test could reach another
    // program that holds the port, so the process itself is asked.
    bool awaitListening()
    {
        for (int attempt = 0; attempt < 400; ++attempt) {
            if (const auto held = TestSupport::processPort(process_.processId(), true)) {
                port_ = *held;
                return true;
            }
            if (process_.state() == QProcess::NotRunning || process_.waitForFinished(25))
                return fail(QStringLiteral("vsftpd stopped: ") +
                            QString::fromUtf8(process_.readAll()).trimmed());
        }
        return fail(QStringLiteral("vsftpd did not listen"));
    }

    bool fail(const QString &why)
    {
        failure_ = why;
        return false;
    }

    QTemporaryDir dir_;
    QProcess process_;
    QString address_ = QStringLiteral("127.0.0.1");
    int port_ = 0;
    QString failure_;
};
