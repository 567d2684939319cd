#pragma once

#include "core/JsonStoreFile.h"
#include "core/Port.h"
#include "groups/PortLabels.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

struct PortLabel;

// The operator's port label overrides of every device, kept in "labels.json". Labels are stored
// trimmed and never empty, and a device without overrides has no entry (except what importAll
// brings in). Every change rewrites the whole file.
class LabelStore : public QObject {
    Q_OBJECT
public:
    // Keys are device identifiers in upper-case text.
    using Map = QMap<QString, PortLabels>;

    explicit LabelStore(QObject *parent = nullptr);
    explicit LabelStore(const QString &path, QObject *parent = nullptr);

    // Reads a labels file; none when it is missing or unreadable (an unreadable one is set aside).
    // Through the store's own file, so that a file it could not set aside is never written over.
    static std::optional<Map> load(const JsonStoreFile &file);
    // The file is this computer's own and is read whole, with no bound on its size; reading it
    // holds at most this many times the file: the JSON parser's values and then the maps of
    // labels, about 21 times for a file of one-letter labels.
    static constexpr qint64 heldPerFileByte = 24;

    PortLabels labels(const QUuid &connection) const;
    // An absent or blank label removes the override of that port.
    void set(const std::optional<QString> &label, PortKind kind, qint64 index, const QUuid &connection);
    // Many ports' labels of one device in one write of the file; a blank label removes that override.
    void setAll(const QList<PortLabel> &sources, const QList<PortLabel> &destinations,
                const QUuid &connection);
    // Blank imported labels are skipped and remove nothing.
    void merge(const ParsedLabels &labels, const QUuid &connection);
    // Entries of a configuration document or a deletion snapshot, copied over the stored ones
    // as they come; gives the number of incoming entries.
    int importAll(const Map &entries);
    void clear(const QUuid &connection);

    // The owner may edit the map in place (removing a device's entry) and then call save().
    Map &byConnection() { return byConnection_; }
    const Map &byConnection() const { return byConnection_; }

    const QString &path() const { return file_.path(); }
    void save();
    void saveAgain() { save(); }

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    void store(const QString &key, const PortLabels &labels);

    JsonStoreFile file_;
    Map byConnection_;
};
