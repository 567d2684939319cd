#pragma once

#include <QJsonDocument>
#include <QString>

#include <expected>
#include <utility>

// The file of one JSON store. A store keeps its state in memory and comes here to read the
// whole file once at start and to rewrite the whole file after every change.
//
// Reading: a missing file is no error. A file that cannot be read or decoded is moved aside
// to "<name>.corrupt" (replacing an older one), reported to the error ledger, announced with
// one line on standard output, and the store starts empty; its next save writes a fresh file.
//
// Writing: the store folder is made (0700) when missing and the file replaced atomically with
// mode 0600, since the stores hold addresses and user names. A failed write is announced on
// standard output and handed back to the store.
class JsonStoreFile
{
public:
    enum class Status { missing, loaded, unreadable };

    // The outcome of a load: the decoded value, or an empty one when there was nothing usable.
    template<typename T>
    struct Loaded {
        Status status = Status::missing;
        T value{};
    };

    // `typeName` names the store in the standard-output lines ("CameraPresetStore").
    JsonStoreFile(QString typeName, QString path);

    const QString &path() const { return m_path; }

    // `decode` turns the parsed document into the store's value, or gives the sentence that
    // says why it cannot: (const QJsonDocument &) -> std::expected<T, QString>.
    template<typename T, typename Decode>
    Loaded<T> load(Decode &&decode) const
    {
        std::expected<QJsonDocument, QString> document = readDocument();
        if (!document) {
            if (document.error().isNull())
                return {Status::missing, T{}};
            setAside(document.error());
            return {Status::unreadable, T{}};
        }
        std::expected<T, QString> value = std::forward<Decode>(decode)(*document);
        if (!value) {
            setAside(value.error());
            return {Status::unreadable, T{}};
        }
        return {Status::loaded, std::move(*value)};
    }

    // Writes the document, compact, in place of the file.
    std::expected<void, QString> save(const QJsonDocument &document) const;

private:
    // A null error text means the file does not exist.
    std::expected<QJsonDocument, QString> readDocument() const;
    void setAside(const QString &error) const;
    std::expected<void, QString> write(const QByteArray &bytes) const;

    QString m_typeName;
    QString m_path;
};
