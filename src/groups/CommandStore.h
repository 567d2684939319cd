#pragma once

#include "core/JsonStoreFile.h"
#include "groups/CustomCommand.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

// The commands of every custom device, in the operator's order, kept in "commands.json".
class CommandStore : public QObject {
    Q_OBJECT
public:
    // Keys are device identifiers in upper-case text.
    using Map = QMap<QString, QList<CustomCommand>>;

    explicit CommandStore(QObject *parent = nullptr);
    explicit CommandStore(const QString &path, QObject *parent = nullptr);

    QList<CustomCommand> commands(const QUuid &connection) const;
    // Replaces the command with the same id in place, or appends it.
    void save(const CustomCommand &command, const QUuid &connection);
    // The device keeps its (possibly empty) list.
    void remove(const CustomCommand &command, const QUuid &connection); // the delete operation
    void clear(const QUuid &connection);
    // Replaces commands with a known id in place and appends the others; gives how many came in.
    int importAll(const Map &entries);

    const Map &byConnection() const { return byConnection_; }
    const QString &path() const { return file_.path(); }
    // Writes what the store holds, after a failed save.
    void saveAgain() { write(); }

    static Json::Result<Map> decode(const QJsonDocument &document);

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    void write();

    JsonStoreFile file_;
    Map byConnection_;
};
