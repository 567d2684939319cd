#pragma once

#include "core/JsonStoreFile.h"
#include "core/SubPanel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The virtual panels of every device and the one each device shows, kept in "panels.json".
class PanelStore : public QObject {
    Q_OBJECT
public:
    // Keys are device identifiers in upper-case text.
    using PanelMap = QMap<QString, QList<SubPanel>>;
    using ActiveMap = QMap<QString, QUuid>;

    explicit PanelStore(QObject *parent = nullptr);
    explicit PanelStore(const QString &path, QObject *parent = nullptr);

    // The device's panels in stored order, their index lists rid of repeats and sorted.
    QList<SubPanel> panels(const QUuid &connection) const;
    std::optional<QUuid> activeID(const QUuid &connection) const;
    void upsert(const SubPanel &panel, const QUuid &connection);
    void remove(const QUuid &panelID, const QUuid &connection);
    void setActiveID(const std::optional<QUuid> &panelID, const QUuid &connection);
    // The panels at `offsets` go, in their order, before the panel that stood at `destination`.
    void move(const QSet<int> &offsets, int destination, const QUuid &connection);
    void clear(const QUuid &connection);
    // Gives the number of incoming panels; an existing active mark is kept.
    int importAll(const PanelMap &incomingPanels, const ActiveMap &incomingActive);

    // Both maps as stored (index lists not cleaned); the owner may edit them in place (to
    // reorder or to show a panel) and then call save().
    PanelMap &panels() { return panels_; }
    const PanelMap &panels() const { return panels_; }
    ActiveMap &active() { return active_; }
    const ActiveMap &active() const { return active_; }

    const QString &path() const { return file_.path(); }
    void save();
    void saveAgain() { save(); }

    static Json::Result<std::pair<PanelMap, ActiveMap>> decode(const QJsonDocument &document);

Q_SIGNALS:
    void changed();
    // A write of the store's file failed; the sentence says why. The change stays in memory.
    void saveFailed(const QString &sentence);
    // A write of the store's file went through.
    void saved();

private:
    JsonStoreFile file_;
    PanelMap panels_;
    ActiveMap active_;
};
