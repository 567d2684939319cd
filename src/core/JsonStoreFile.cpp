#include "core/JsonStoreFile.h"

#include "core/ErrorReporter.h"
#include "core/StoreLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A second attempt, made only to learn the system's reason for the first failure; it may also
// succeed if the obstacle went away meanwhile.
bool makeFolder(const QString &folder)
{
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

JsonStoreFile::JsonStoreFile(QString typeName, QString path)
    : typeName_(std::move(typeName))
    , path_(std::move(path))
{ }

std::expected<QByteArray, QString> JsonStoreFile::readBytes() const
{
    QFile file(path_);
    if (!file.exists())
        return std::unexpected(QString());
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("The file could not be opened: %1.").arg(file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
    return bytes;
}

std::expected<QJsonDocument, QString> JsonStoreFile::readDocument() const
{
    std::expected<QByteArray, QString> bytes = readBytes();
    if (!bytes)
        return std::unexpected(bytes.error());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                                   .arg(parseError.errorString())
                                   .arg(parseError.offset));
    return document;
}

std::optional<QString> JsonStoreFile::moveAside(const QString &path)
{
    for (int number = 1;; ++number) {
        const QString corrupt =
            path + (number == 1 ? QString() : u'.' + QString::number(number)) + QStringLiteral(".corrupt");
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                        QFile::encodeName(corrupt).constData(), RENAME_NOREPLACE) == 0)
            return fileName(corrupt);
        if (errno != EEXIST)
            return std::nullopt;
        // Only a copy kept earlier is stepped over; a folder in the way means the store folder
        // is not as this program leaves it, and the file stays where it is.
        if (QFileInfo(corrupt).isDir()) {
            errno = EISDIR;
            return std::nullopt;
        }
    }
}

std::optional<QString> JsonStoreFile::setAside(const QString &error) const
{
    // Keeping the unreadable file lets the operator or support recover it; every copy is kept.
    ErrorReporter::storeUnreadable(path_, error);
    const std::optional<QString> kept = moveAside(path_);
    if (!kept) {
        const QString reason = systemReason();
        printLine(typeName_ + QStringLiteral(": unreadable ") + fileName(path_) +
                  QStringLiteral(" could not be moved to ") + fileName(path_) + QStringLiteral(".corrupt (") +
                  reason + QStringLiteral(") — ") + error);
        return std::nullopt;
    }
    printLine(typeName_ + QStringLiteral(": unreadable ") + fileName(path_) + QStringLiteral(" moved to ") +
              *kept + QStringLiteral(" — ") + error);
    return kept;
}

std::optional<QString> JsonStoreFile::setAsidePartlyRead(const QString &error) const
{
    const std::optional<QString> kept = setAside(error);
    keptUnreadable_ = !kept;
    return kept;
}

std::expected<void, QString> JsonStoreFile::save(const QJsonDocument &document) const
{
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    return saveStream([&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

std::expected<void, QString> JsonStoreFile::saveStream(const std::function<bool(QIODevice &)> &produce) const
{
    std::expected<void, QString> written = write(produce);
    if (!written) {
        printLine(typeName_ + QStringLiteral(": save failed — ") + written.error());
        ErrorReporter::storeSaveFailed(typeName_, path_, written.error());
    }
    return written;
}

std::expected<void, QString> JsonStoreFile::moveKeptFileAside() const
{
    if (!keptUnreadable_)
        return {};
    const QFileInfo kept(path_);
    if (kept.exists() || kept.isSymLink()) {
        const std::optional<QString> movedTo = moveAside(path_);
        if (!movedTo)
            return std::unexpected(
                QStringLiteral("The unreadable file could not be moved aside (%1), so it is kept and not "
                               "written over; nothing is saved until it is moved out of the folder.")
                    .arg(systemReason()));
        printLine(typeName_ + QStringLiteral(": unreadable ") + fileName(path_) +
                  QStringLiteral(" moved to ") + *movedTo);
    }
    keptUnreadable_ = false;
    return {};
}

std::expected<void, QString> JsonStoreFile::write(const std::function<bool(QIODevice &)> &produce) const
{
    if (auto cleared = moveKeptFileAside(); !cleared)
        return cleared;
    const QString folder = QFileInfo(path_).absolutePath();
    if (!StoreLocation::ensureFolder(folder) && !makeFolder(folder))
        return std::unexpected(
            QStringLiteral("The folder “%1” could not be created: %2.").arg(folder, systemReason()));
    QSaveFile file(path_);
    const QString name = QStringLiteral("“") + fileName(path_) + QStringLiteral("”");
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(name + QStringLiteral(" could not be written: %1.").arg(openFailure(file)));
    // Set on the temporary file before it takes the file's place, so the content is never
    // readable by others, whatever the mode of an older file was.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::unexpected(name + QStringLiteral(" could not be made private: %1.").arg(reasonOf(file)));
    if (!produce(file) || !file.commit())
        return std::unexpected(name + QStringLiteral(" could not be written: %1.").arg(reasonOf(file)));
    return {};
}

// The file's own reason, naming the file rather than its whole path: the sentence is shown
// where the operator edits, often in a narrow column, and the folder is the store's own.
QString JsonStoreFile::reasonOf(const QFileDevice &file) const
{
    QString reason = file.errorString();
    reason.replace(QFileInfo(path_).absoluteFilePath(), fileName(path_));
    reason.replace(path_, fileName(path_));
    return reason;
}

QString JsonStoreFile::openFailure(const QFileDevice &file) const
{
    const QFileInfo info(path_);
    if (info.isDir())
        return QStringLiteral("a folder of that name stands where it goes");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("the file is read-only");
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("its folder is read-only");
    return reasonOf(file);
}
