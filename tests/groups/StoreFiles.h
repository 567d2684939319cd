#pragma once

#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

// A private folder per test, with helpers to put a store file in place and read it back.
class StoreFolder {
public:
    QString file(const QString &name) const { return dir_.filePath(name); }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile out(file(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }

    QByteArray contents(const QString &name) const
    {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QJsonDocument json(const QString &name) const { return QJsonDocument::fromJson(contents(name)); }

    bool exists(const QString &name) const { return QFile::exists(file(name)); }

    bool isPrivate(const QString &name) const
    {
        return QFile::permissions(file(name)) ==
            (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
             QFileDevice::WriteUser);
    }

private:
    QTemporaryDir dir_;
};

inline QUuid uuid(const char *text)
{
    return QUuid::fromString(QLatin1StringView(text));
}

// The device the store tests file their entries under, and its key in the files.
inline const QUuid router = uuid("0A1B2C3D-0000-4000-8000-000000000001");
inline const QString routerKey = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
