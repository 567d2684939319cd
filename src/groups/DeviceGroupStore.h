#pragma once

#include "core/DeviceKind.h"
#include "core/JsonStoreFile.h"
#include "core/RouterConnection.h"
#include "core/UndoManager.h"
#include "core/ViewReads.h"
#include "groups/DeviceGroup.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The application's ordered list of device groups, kept in "groups.json". Operator edits
// register their inverse with the attached undo manager; every stored group the operation
// touched has at least two members afterwards.
class DeviceGroupStore : public QObject {
    Q_OBJECT
public:
    explicit DeviceGroupStore(QObject *parent = nullptr);
    // `folder` holds "groups.json" and the legacy "deckgroups.json".
    explicit DeviceGroupStore(const QString &folder, QObject *parent = nullptr);

    const QList<DeviceGroup> &groups() const
    {
        ViewReads::note(ViewRead::Fact::groups);
        return groups_;
    }
    // An equal list notifies nobody.
    void setGroups(const QList<DeviceGroup> &groups);

    void setUndoManager(UndoManager *undoManager) { undoManager_ = undoManager; }
    UndoManager *undoManager() const { return undoManager_; }
    bool suppressUndoRegistration = false;

    std::optional<DeviceGroup> group(const QUuid &id) const;
    bool isGrouped(const QUuid &deviceID) const;

    void save(const DeviceGroup &group);
    void remove(const QUuid &id); // the delete operation
    void rename(const QUuid &id, const QString &name);
    void move(const QSet<int> &offsets, int destination);
    void addMember(const QUuid &deviceID, const QUuid &groupID);
    void removeMember(const QUuid &deviceID, const QUuid &groupID);
    void reorder(const QUuid &groupID, const QList<QUuid> &order);
    // Takes the device out of groups of another known kind. No undo entry.
    void evict(const QUuid &deviceID, DeviceKind keepingKind);
    // Takes a deleted device out of every group. No undo entry.
    void removeReferences(const QUuid &deviceID);
    // One-time conversion of the older deck racks; gives the ids of the device-list entries
    // that the caller must delete.
    QList<QUuid> migrateLegacyIfNeeded(const QList<RouterConnection> &connections);

    const QString &path() const { return file_.path(); }
    // Writes what the store holds, after a failed save.
    void saveAgain() { writeAtomically(groups_); }
    const QString &legacyPath() const { return legacyPath_; }

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    static std::optional<QList<DeviceGroup>> load(const JsonStoreFile &file);
    bool writeAtomically(const QList<DeviceGroup> &groups);
    void restoreOrder(const QList<QUuid> &ids);
    void registerUndo(const QString &name, std::function<void()> action);
    void putBack(const DeviceGroup &group, int position, const QString &name, std::function<void()> redo);
    int indexOf(const QUuid &id) const;
    bool dropSmallGroups();
    void takeOut(const QUuid &deviceID, const std::function<bool(const DeviceGroup &)> &applies);

    JsonStoreFile file_;
    QString legacyPath_;
    QList<DeviceGroup> groups_;
    QPointer<UndoManager> undoManager_;
};
