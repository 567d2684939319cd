#include "core/StoreLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The data folder, or, when the system gives none, a folder private to this user inside the
// temporary folder: a fixed shared name there could be taken over by another user.
QString baseFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && QDir().mkpath(data))
        return data;
    const QString privateTemp = QDir::tempPath() + QStringLiteral("/vantrel-") + QString::number(::getuid());
    QDir().mkpath(privateTemp);
    QFile::setPermissions(privateTemp, ownerOnly);
    return privateTemp;
}

}

QString StoreLocation::directory()
{
    static const QString folder = baseFolder() + QStringLiteral("/Vantrel");
    return folder;
}

QString StoreLocation::file(const QString &name)
{
    return directory() + QLatin1Char('/') + name;
}

bool StoreLocation::ensureDirectory()
{
    const QString folder = directory();
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, ownerOnly);
    return true;
}
