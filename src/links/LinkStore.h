#pragma once

#include "core/JsonStoreFile.h"
#include "core/ViewReads.h"
#include "links/DeviceLink.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The operator's device links, in file order, kept in "links.json" as a plain list.
class LinkStore : public QObject {
    Q_OBJECT
public:
    explicit LinkStore(QObject *parent = nullptr);
    explicit LinkStore(const QString &path, QObject *parent = nullptr);

    const QList<DeviceLink> &links() const
    {
        ViewReads::note(ViewRead::Fact::links);
        return links_;
    }
    // Replaces the list in memory only; an equal list notifies nobody.
    void setLinks(const QList<DeviceLink> &links);

    // Replaces the link with the same id in place, or appends it.
    void save(const DeviceLink &link);
    // Removes every link with the id (also when there is none: the file is rewritten).
    void remove(const QUuid &id); // the delete operation
    // Drops every link whose trigger or action names the device.
    void removeReferences(const QUuid &deviceID);

    const QString &path() const { return file_.path(); }
    // Writes what the store holds, after a failed save.
    void saveAgain() { persist(); }
    // When the link was last saved in this run, counted up from 1 with each save; none for a link
    // untouched since launch. Kept in memory only, so that removing copies can keep the newest.
    std::optional<quint64> saveTurn(const QUuid &id) const;

    static Json::Result<QList<DeviceLink>> decode(const QJsonDocument &document);
    static QJsonDocument encode(const QList<DeviceLink> &links);

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    void persist();

    JsonStoreFile file_;
    QList<DeviceLink> links_;
    QHash<QUuid, quint64> saveTurns_;
    quint64 lastTurn_ = 0;
};
