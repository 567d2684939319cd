#pragma once

#include "core/JsonStoreFile.h"
#include "core/Route.h"
#include "core/Salvo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The salvos of every device, in the order they were added, kept in "salvos.json". Saved times
// are written as seconds since 2001-01-01 00:00:00 UTC.
class SalvoStore : public QObject {
    Q_OBJECT
public:
    // Keys are device identifiers in upper-case text.
    using Map = QMap<QString, QList<Salvo>>;

    explicit SalvoStore(QObject *parent = nullptr);
    explicit SalvoStore(const QString &path, QObject *parent = nullptr);

    // Through the store's own file, so that a file it could not set aside is never written over.
    static std::optional<Map> load(const JsonStoreFile &file);

    QList<Salvo> salvos(const QUuid &connection) const;
    // A salvo with the same name on the same panel takes the new routes and time in place.
    void add(const Salvo &salvo, const QUuid &connection);
    // Unknown devices or ids change and write nothing (update and rename).
    void update(const QUuid &salvoID, const QList<Route> &routes, const std::optional<QDateTime> &savedAt,
                const QUuid &connection);
    void rename(const QUuid &salvoID, const QString &name, const QUuid &connection);
    void remove(const QUuid &salvoID, const QUuid &connection);
    void removeAll(const QUuid &panelID, const QUuid &connection);
    void clear(const QUuid &connection);
    // Replaces salvos with a known id in place and appends the others; gives how many came in.
    int importAll(const Map &entries);

    const Map &byConnection() const { return byConnection_; }
    const QString &path() const { return file_.path(); }
    // Writes what the store holds, after a failed save.
    void saveAgain() { save(); }

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    Salvo *find(const QUuid &salvoID, const QUuid &connection);
    void dropIfEmpty(const QString &key);
    void save();

    JsonStoreFile file_;
    Map byConnection_;
};
