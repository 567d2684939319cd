#pragma once

#include "core/JsonStoreFile.h"
#include "groups/MultiViewPreset.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

// The MultiView presets of every switcher, kept in "multiviewpresets.json". Until that file
// first exists, the copy an earlier version left in its own folder is read instead.
class MultiViewPresetStore : public QObject {
    Q_OBJECT
public:
    // Keys are device identifiers in upper-case text.
    using Map = QMap<QString, QList<MultiViewPreset>>;

    explicit MultiViewPresetStore(QObject *parent = nullptr);
    MultiViewPresetStore(const QString &path, const QString &legacyPath, QObject *parent = nullptr);

    // Newest first; undated presets last; equal times keep their stored order.
    QList<MultiViewPreset> presets(const QUuid &connection) const;
    void save(const MultiViewPreset &preset, const QUuid &connection);
    void remove(const MultiViewPreset &preset, const QUuid &connection); // the delete operation
    // An empty list changes and writes nothing.
    void restore(const QList<MultiViewPreset> &presets, const QUuid &connection);
    void clear(const QUuid &connection);

    const Map &byConnection() const { return byConnection_; }
    const QString &path() const { return file_.path(); }
    // Writes what the store holds, after a failed save.
    void saveAgain() { persist(); }

    // The file an earlier version kept in its own folder.
    static QString legacyPath();
    static Json::Result<Map> decode(const QJsonDocument &document);

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    void persist();

    JsonStoreFile file_;
    Map byConnection_;
};
