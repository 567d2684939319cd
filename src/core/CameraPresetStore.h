#pragma once

#include "core/CameraPreset.h"
#include "core/JsonStoreFile.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

// The operator's names for camera preset slots, per camera scope, kept in
// "camera-presets.json" in the store folder. A scope is a device record's identifier, or for a
// rig with several heads one identifier per head; the store treats it as an opaque key.
// Lives on the main thread; every change is written at once.
class CameraPresetStore : public QObject {
    Q_OBJECT
public:
    using Names = QMap<QString, QList<CameraPreset>>;

    explicit CameraPresetStore(QObject *parent = nullptr);

    // Stored names by scope key (the identifier's upper-case text).
    const Names &byConnection() const { return byConnection_; }
    // Path of the store's file.
    const QString &url() const { return file_.path(); }

    // The `count` slots of a scope: stored names over the stock ones while fewer than `count`
    // are stored, else the first `count` stored slots as they are.
    QList<CameraPreset> presets(const QUuid &scope, int count) const;
    // Renames the slot with the preset's id among presets(scope, count) and stores that whole
    // list; a slot that is not among them changes nothing.
    void rename(const CameraPreset &preset, const QString &name, const QUuid &scope, int count);
    // Forgets the names stored under exactly this identifier.
    void clear(const QUuid &connection);
    // Writes what the store holds, after a failed save.
    void saveAgain() { save(); }

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    void save();

    JsonStoreFile file_;
    Names byConnection_;
};
