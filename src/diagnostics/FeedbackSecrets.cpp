/*
 * Collects the texts a report must hide and sorts them into three lists: `named` pairs a value
 * with its readable pseudonym, while `exact` and `credentials` hold values without one. The
 * current devices are read first and note their names and hosts in a shared `seen` set. The
 * activity log comes after and adds just what that set lacks, as earlier devices. Server addresses
 * from either source are broken up by `serverParts`, so that a part quoted on its own is covered
 * too.
 */
#include "diagnostics/FeedbackSecrets.h"

#include "core/Preferences.h"
#include "core/RouterConnection.h"
#include "core/RouterVendor.h"
#include "core/ServerPassword.h"
#include "core/ThisDevice.h"
#include "core/TransferSecrets.h"
#include "registry/ConnectionStore.h"
#include "routelog/ActivityLog.h"

#include <QSet>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

// Compared with a lower-cased path piece, so an entry added here must be lower case.
const QStringList commonFolders = {
    QStringLiteral("volumes"), QStringLiteral("users"), QStringLiteral("shares"), QStringLiteral("share"),
    QStringLiteral("private"), QStringLiteral("var"),   QStringLiteral("tmp"),    QStringLiteral("data"),
    QStringLiteral("media"),   QStringLiteral("mnt"),   QStringLiteral("home"),
};

// The name a device type goes by on its own; a device still called that names nothing of ours.
QString defaultNameOf(const RouterConnection &connection)
{
    // A simulator goes by the name of the type it simulates, or by its own if none is set.
    if (connection.vendor == RouterVendor::simulator)
        return RouterVendors::displayName(connection.simulates.value_or(RouterVendor::simulator));
    return RouterVendors::displayName(connection.vendor);
}

void addDevice(Redactor::Secrets &secrets, QSet<QString> &seen, qsizetype index,
               const RouterConnection &device)
{
    using namespace FeedbackSecrets;
    const QString p = pseudonym(index, device.vendor);
    if (device.name != defaultNameOf(device))
        secrets.named.append({device.name, p});
    // Noted even when the default name was left out above; otherwise a log entry with that name
    // would come back as an earlier device.
    seen.insert(device.name.toLower());
    if (!device.host.isEmpty()) {
        secrets.named.append({device.host, p + QStringLiteral("'s address")});
        seen.insert(device.host.toLower());
    }
    if (device.bonjourName && !device.bonjourName->isEmpty())
        secrets.named.append({*device.bonjourName, p});
    if (!device.transferServerURL.isEmpty())
        secrets.exact += serverParts(device.transferServerURL);
    // Every user name and every password the keyring holds for the device: a device's own
    // message may quote either ("login camop7 refused", "login root with admin refused").
    for (const QString *user : {&device.transferUsername, &device.controllerUsername}) {
        if (!user->isEmpty())
            secrets.credentials.append(*user);
    }
    // The server address may carry a user name of its own, different from the two fields above.
    if (const QString user = ServerPassword::user(device.transferServerURL); !user.isEmpty())
        secrets.credentials.append(user);
    for (const TransferSecrets::Vault vault : TransferSecrets::allVaults) {
        const QString password = TransferSecrets::password(device.id, vault);
        if (!password.isEmpty())
            secrets.credentials.append(password);
    }
    for (qsizetype j = 0; j < device.cameras.size(); ++j) {
        // Counted from 1 within the device: the second camera's host on the first device becomes
        // "Device 1 (type) camera 2's address", with the type's short name in the brackets.
        const QString c = p + QStringLiteral(" camera ") + QString::number(j + 1);
        secrets.named.append({device.cameras[j].name, c});
        if (!device.cameras[j].host.isEmpty())
            secrets.named.append({device.cameras[j].host, c + QStringLiteral("'s address")});
    }
    for (qsizetype j = 0; j < device.transferSources.size(); ++j) {
        const QString d = p + QStringLiteral(" deck ") + QString::number(j + 1);
        secrets.named.append({device.transferSources[j].name, d});
        if (!device.transferSources[j].host.isEmpty())
            secrets.named.append({device.transferSources[j].host, d + QStringLiteral("'s address")});
    }
}

} // namespace

QString FeedbackSecrets::pseudonym(qsizetype index, RouterVendor vendor)
{
    return QStringLiteral("Device ") + QString::number(index + 1) + QStringLiteral(" (") +
        RouterVendors::shortName(vendor) + u')';
}

QStringList FeedbackSecrets::serverParts(const QString &address)
{
    QStringList parts{address};
    const QByteArray encoded = QUrl::toPercentEncoding(address, "!$&'()*+,;=:@/?-._~");
    const QUrl url(QString::fromLatin1(encoded), QUrl::StrictMode);
    // Stands for a plain path or anything that does not parse as a URL with a scheme:
    // "/Volumes/Rushes" is split as it is and adds "Rushes".
    QString path = address;
    if (url.isValid() && !url.scheme().isEmpty()) {
        const QString host = url.host(QUrl::FullyDecoded);
        const QString user = url.userName(QUrl::FullyDecoded);
        if (!host.isEmpty())
            parts.append(host);
        if (!user.isEmpty())
            parts.append(user);
        path = url.path(QUrl::FullyDecoded);
    }
    for (const QString &piece : path.split(u'/', Qt::SkipEmptyParts)) {
        if (piece.size() >= 3 && !commonFolders.contains(piece.toLower()))
            parts.append(piece);
    }
    return parts;
}

FeedbackSecrets::Machine FeedbackSecrets::thisMachine()
{
    Machine machine;
    // The full name is the gecos field up to its first comma.
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_gecos)
        machine.fullName = QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0).trimmed();
    machine.computerName = ThisDevice::name().value_or(QString());
    // A missing value or one of another type leaves the identifier empty, and `gather` skips it.
    const QVariant id = Preferences::settings()->value(QStringLiteral("analyticsInstallID"));
    if (id.typeId() == QMetaType::QString)
        machine.analyticsInstallID = id.toString();
    return machine;
}

Redactor::Secrets FeedbackSecrets::gather(const ConnectionStore *store)
{
    // Without a store there are no devices to name, but the log and the machine still count.
    return gather(store ? &store->connections() : nullptr, ActivityLog::shared().entries(false),
                  thisMachine());
}

Redactor::Secrets FeedbackSecrets::gather(const QList<RouterConnection> *connections,
                                          const QList<ActivityLogEntry> &newestFirst, const Machine &machine)
{
    Redactor::Secrets secrets;
    for (const QString *value : {&machine.fullName, &machine.computerName, &machine.analyticsInstallID}) {
        if (!value->isEmpty())
            secrets.exact.append(*value);
    }
    QSet<QString> seen;
    if (connections) {
        // The index is the place in the list, so moving a device changes its pseudonym in later
        // reports.
        for (qsizetype i = 0; i < connections->size(); ++i)
            addDevice(secrets, seen, i, connections->at(i));
    }
    int earlier = 0;
    for (const ActivityLogEntry &entry : newestFirst) {
        for (const QString *value : {&entry.device, &entry.host}) {
            // Compared in lower case, so a value that differs just in case is not added twice.
            if (value->isEmpty() || seen.contains(value->toLower()))
                continue;
            seen.insert(value->toLower());
            // A server address or path is broken into parts and takes no number. Other values
            // count up one by one, so an unknown device and its unknown host become "earlier
            // device 1" and "earlier device 2".
            if (value->contains(QStringLiteral("://")) || value->startsWith(u'/'))
                secrets.exact += serverParts(*value);
            else
                secrets.named.append(
                    {*value, QStringLiteral("earlier device ") + QString::number(++earlier)});
        }
    }
    return secrets;
}
