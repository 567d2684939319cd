#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QJsonDocument>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <utility>

// The file of one JSON store. A store keeps its state in memory and comes here to read the
// whole file once at start and to rewrite the whole file after every change.
//
// Reading: a missing file is no error. A file that cannot be read or decoded is moved aside
// to "<name>.corrupt", or "<name>.2.corrupt", "<name>.3.corrupt" and so on when that is taken
// (every copy set aside is kept), reported to the error ledger, announced with one line on
// standard output, and the store starts empty; its next save writes a fresh file.
//
// An unreadable file that could not be moved aside stays in its place and is never written
// over: every later save through the same JsonStoreFile first tries again to move it aside, and
// while that still fails the save is refused with the reason, reported as any failed save is.
//
// Writing: the store folder is made (0700) when missing and the file replaced atomically with
// mode 0600, since the stores hold addresses and user names. The new content goes to a temporary
// file that takes the old one's place in one rename, so a crash at any moment leaves either
// file whole. A failed write is announced on standard output, logged and recorded in the error
// ledger with the store and the system's reason, and handed back to the store.
class JsonStoreFile {
public:
    enum class Status { missing, loaded, unreadable };

    // The outcome of a load: the decoded value, or an empty one when there was nothing usable.
    template <typename T>
    struct Loaded {
        Status status = Status::missing;
        T value{};
        // Unreadable, and the file could not be moved aside: it is still in its place.
        bool keptInPlace = false;
        // Unreadable and moved aside: the file name it was given.
        QString setAsideAs;
    };

    // `typeName` names the store in the standard-output lines ("CameraPresetStore").
    JsonStoreFile(QString typeName, QString path);

    const QString &path() const { return path_; }

    // Moves an unreadable file to the first free name of "<path>.corrupt", "<path>.2.corrupt",
    // "<path>.3.corrupt", …, never replacing one; gives the name it took, or none with errno set
    // (also when a folder holds one of the names).
    static std::optional<QString> moveAside(const QString &path);

    // `decode` turns the parsed document into the store's value, or gives the sentence that
    // says why it cannot: (const QJsonDocument &) -> std::expected<T, QString>.
    template <typename T, typename Decode>
    Loaded<T> load(Decode &&decode) const
    {
        std::expected<QJsonDocument, QString> document = readDocument();
        if (!document)
            return failed<T>(document.error());
        return finish<T>(std::forward<Decode>(decode)(*document));
    }

    // As load, for a store that decodes the file's bytes itself:
    // (QByteArrayView) -> std::expected<T, QString>.
    template <typename T, typename Decode>
    Loaded<T> loadBytes(Decode &&decode) const
    {
        std::expected<QByteArray, QString> bytes = readBytes();
        if (!bytes)
            return failed<T>(bytes.error());
        return finish<T>(std::forward<Decode>(decode)(QByteArrayView(*bytes)));
    }

    // For a store that read only part of its file and keeps that part: the file is set aside as
    // an unreadable one is, and when it cannot be, it stays in its place and every later save is
    // refused as after a load that kept it. Gives the name it took.
    std::optional<QString> setAsidePartlyRead(const QString &error) const;

    // Writes the document, compact, in place of the file.
    std::expected<void, QString> save(const QJsonDocument &document) const;
    // Writes the content that `produce` puts on the device, for a store that encodes the file
    // itself: (QIODevice &) -> bool, false when it could not write everything.
    std::expected<void, QString> saveStream(const std::function<bool(QIODevice &)> &produce) const;

private:
    template <typename T>
    Loaded<T> failed(const QString &error) const
    {
        if (error.isNull()) {
            keptUnreadable_ = false;
            return {Status::missing, T{}};
        }
        const std::optional<QString> kept = setAside(error);
        keptUnreadable_ = !kept;
        return {Status::unreadable, T{}, !kept, kept.value_or(QString())};
    }

    template <typename T>
    Loaded<T> finish(std::expected<T, QString> &&value) const
    {
        if (!value)
            return failed<T>(value.error());
        keptUnreadable_ = false;
        return {Status::loaded, std::move(*value)};
    }

    // A null error text means the file does not exist.
    std::expected<QByteArray, QString> readBytes() const;
    std::expected<QJsonDocument, QString> readDocument() const;
    // The name the file was moved to; none when it could not be moved and is still in its place.
    std::optional<QString> setAside(const QString &error) const;
    std::expected<void, QString> write(const std::function<bool(QIODevice &)> &produce) const;
    QString reasonOf(const QFileDevice &file) const;
    QString openFailure(const QFileDevice &file) const;
    // Clears the way for a save when an unreadable file was kept in place at load.
    std::expected<void, QString> moveKeptFileAside() const;

    QString typeName_;
    QString path_;
    // The last load found the file unreadable and could not move it aside.
    mutable bool keptUnreadable_ = false;
};
