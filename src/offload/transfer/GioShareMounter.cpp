#include "offload/transfer/GioShareMounter.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <unistd.h>

namespace {

bool sessionBusReachable()
{
    if (!qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return true;
    const QString runtime =
        qEnvironmentVariable("XDG_RUNTIME_DIR", QStringLiteral("/run/user/%1").arg(::getuid()));
    return QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    return std::ranges::any_of(words, [&](const char *word) { return text.contains(QLatin1String(word)); });
}

// gio asks "User [default]: ", "Domain [default]: " and "Password: " on standard output.
QString pendingPrompt(const QString &output)
{
    static const QRegularExpression prompt(QStringLiteral("(User|Domain|Password)( \\[[^\\]\\n]*\\])?: $"));
    const QRegularExpressionMatch match = prompt.match(output.section(u'\n', -1));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

std::optional<QString> GioShareMounter::whyUnavailable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        return QStringLiteral("the desktop's mount helper (gio) is not installed");
    if (!sessionBusReachable())
        return QStringLiteral("no desktop session bus is running");
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("FUSE is not available (there is no /dev/fuse)");
    return std::nullopt;
}

ShareMounter::Failure GioShareMounter::classify(const QString &message)
{
    const QString text = message.toLower();
    if (containsAny(text,
                    {"permission denied", "access denied", "logon failure", "authentication", "password",
                     "not permitted"}))
        return Failure::permission;
    if (containsAny(text,
                    {"timed out", "timeout", "unreachable", "no route", "host is down", "connection refused",
                     "failed to connect", "could not connect", "name or service not known", "resolve"}))
        return Failure::unreachable;
    if (containsAny(text, {"no such", "not found", "does not exist", "doesn't exist", "bad network name"}))
        return Failure::notFound;
    return Failure::other;
}

ShareMounter::Outcome GioShareMounter::mount(const QString &url, const QString &user, const QString &password)
{
    if (auto why = whyUnavailable())
        return {Failure::unavailable, *why};
    QProcess gio;
    gio.setProcessChannelMode(QProcess::SeparateChannels);
    // After "--" the address is never read as one of gio's options, whatever it begins with.
    gio.start(QStringLiteral("gio"), {QStringLiteral("mount"), QStringLiteral("--"), url});
    if (!gio.waitForStarted(5000))
        return {Failure::unavailable, QStringLiteral("the desktop's mount helper (gio) did not start")};
    QString output;
    int passwordsGiven = 0;
    for (int waited = 0; gio.state() != QProcess::NotRunning && waited < timeoutMs; waited += 100) {
        if (gio.waitForReadyRead(100))
            output += QString::fromUtf8(gio.readAllStandardOutput());
        const QString prompt = pendingPrompt(output);
        if (prompt.isEmpty())
            continue;
        if (prompt == u"Password" && passwordsGiven++ > 0) {
            // Asked again: the server refused the name and password.
            gio.kill();
            gio.waitForFinished(3000);
            return {Failure::permission, QString()};
        }
        const QString answer = prompt == u"User" ? user : prompt == u"Password" ? password : QString();
        gio.write(answer.toUtf8() + '\n');
        output += u'\n';
    }
    if (gio.state() != QProcess::NotRunning) {
        gio.kill();
        gio.waitForFinished(3000);
        return {Failure::unreachable, QString()};
    }
    if (gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0) {
        // Not listed in time, the caller says the share mounted but the system did not say where.
        awaitListed(url, &MountTable::current, listingMs);
        return {};
    }
    QString message = QString::fromUtf8(gio.readAllStandardError()).trimmed();
    // "gio: smb://nas/media/: Failed to mount …": the location adds nothing for the operator.
    static const QRegularExpression lead(QStringLiteral("^gio: \\S+: "));
    message.remove(lead);
    return {classify(message), message};
}

bool GioShareMounter::awaitListed(const QString &url, const std::function<MountTable()> &read, int limitMs)
{
    const QUrl parsed(url);
    const QString share = parsed.path().section(u'/', 1, 1);
    const QDeadlineTimer limit(limitMs);
    while (!read().shareMountPoint(share, parsed.host())) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

ShareMounter &ShareMounter::system()
{
    static GioShareMounter mounter;
    return mounter;
}
