#include "core/JsonStoreFile.h"

#include "core/ErrorReporter.h"
#include "core/StoreLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

}

JsonStoreFile::JsonStoreFile(QString typeName, QString path)
    : m_typeName(std::move(typeName))
    , m_path(std::move(path))
{
}

std::expected<void, QString> JsonStoreFile::open(QFile &file) const
{
    if (!file.exists())
        return std::unexpected(QString());
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("The file could not be opened: %1.").arg(file.errorString()));
    return {};
}

std::expected<QJsonDocument, QString> JsonStoreFile::readDocument() const
{
    QFile file(m_path);
    if (std::expected<void, QString> opened = open(file); !opened)
        return std::unexpected(opened.error());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                                   .arg(parseError.errorString())
                                   .arg(parseError.offset));
    return document;
}

std::expected<QByteArrayView, QString> JsonStoreFile::view(QFile &file, QByteArray &copy) const
{
    if (std::expected<void, QString> opened = open(file); !opened)
        return std::unexpected(opened.error());
    // The store replaces its file only by renaming a new one over it, so the mapped content
    // stays as it is while it is read.
    const qint64 size = file.size();
    if (size > 0) {
        if (const uchar *mapped = file.map(0, size))
            return QByteArrayView(mapped, size);
    }
    copy = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(QStringLiteral("The file could not be read: %1.").arg(file.errorString()));
    return QByteArrayView(copy);
}

void JsonStoreFile::setAside(const QString &error) const
{
    // Keeping the unreadable file lets the operator or support recover it; only the newest
    // one is kept. Failures here are ignored: the store starts empty either way.
    const QString corrupt = m_path + QStringLiteral(".corrupt");
    QFile::remove(corrupt);
    QFile::rename(m_path, corrupt);
    ErrorReporter::storeUnreadable(m_path, error);
    printLine(m_typeName + QStringLiteral(": unreadable ") + fileName(m_path) + QStringLiteral(" moved to ")
              + fileName(corrupt) + QStringLiteral(" — ") + error);
}

std::expected<void, QString> JsonStoreFile::save(const QJsonDocument &document) const
{
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    return saveStream([&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

std::expected<void, QString> JsonStoreFile::saveStream(const std::function<bool(QIODevice &)> &produce) const
{
    std::expected<void, QString> written = write(produce);
    if (!written)
        printLine(m_typeName + QStringLiteral(": save failed — ") + written.error());
    return written;
}

std::expected<void, QString> JsonStoreFile::write(const std::function<bool(QIODevice &)> &produce) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!StoreLocation::ensureFolder(folder))
        return std::unexpected(QStringLiteral("The folder “%1” could not be created.").arg(folder));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("The file could not be created: %1.").arg(file.errorString()));
    // Set on the temporary file before it takes the file's place, so the content is never
    // readable by others, whatever the mode of an older file was.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::unexpected(QStringLiteral("The file could not be made private: %1.").arg(file.errorString()));
    if (!produce(file) || !file.commit())
        return std::unexpected(QStringLiteral("The file could not be written: %1.").arg(file.errorString()));
    return {};
}
