#pragma once

#include "core/CameraEndpoint.h"
#include "core/Port.h"
#include "core/RouterConnection.h"
#include "links/DeviceLink.h"
#include "ui/controller/LinkRecipe.h"
#include "ui/design/TurnCoalescer.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class ConnectionStore;
class LinkEngine;
class RouterController;

// The link editor's working copy of one link: its recipe, the mapping as editable rows, the
// device choices and everything derived from them. Nothing reaches the link store until `save`.
// `changed` fires at most once per event-loop turn.
class LinkEditorModel : public QObject {
    Q_OBJECT
public:
    struct MapRow {
        QUuid id = QUuid::createUuid();
        qint64 from = 0;
        qint64 to = 0;
        bool operator==(const MapRow &) const = default;
    };
    // What the editor knows of a router source's name.
    struct SourceName {
        enum class Kind { named, unreported, unavailable };
        Kind kind = Kind::unavailable;
        QString name;
        bool operator==(const SourceName &) const = default;
    };
    struct InboundTally {
        QSet<qint64> program;
        QSet<qint64> preview;
    };

    static constexpr qint64 maximumButtons = 200;
    static constexpr qint64 maximumRouterPort = 1024;

    LinkEditorModel(ConnectionStore &store, const RouterConnection &source, const DeviceLink &link,
                    LinkEngine *engine, QObject *parent = nullptr);

    const DeviceLink &link() const { return link_; }
    LinkRecipe recipe() const { return recipe_; }
    const QList<MapRow> &rows() const { return rows_; }
    bool arrivedIgnoringUnlisted() const { return arrivedIgnoringUnlisted_; }
    const RouterConnection &source() const { return source_; }
    ConnectionStore &store() const { return store_; }

    // --- Loading, recipes and devices
    void load();
    void setRecipe(LinkRecipe recipe);
    void retarget();
    static std::optional<QUuid> valid(const QUuid &id, const QList<RouterConnection> &among);
    QList<RouterConnection> routers() const;
    QList<RouterConnection> switchers() const;
    QList<RouterConnection> controllers() const;
    QList<RouterConnection> rigs() const;
    QUuid triggerDevice() const;
    void setTriggerDevice(const QUuid &device);
    QUuid routeDevice() const;
    void setRouteDevice(const QUuid &device);
    qint64 routeDestination() const;
    void setRouteDestination(qint64 output);
    QUuid rigDevice() const;
    void setRigDevice(const QUuid &rig);
    QUuid selectDevice() const;
    void setSelectDevice(const QUuid &device);
    void setName(const QString &name);
    void setPassesThroughUnmapped(bool on);
    // The rig `rigDevice` names, when it is among the rigs.
    std::optional<RouterConnection> chosenRig() const;

    // --- Rows
    qint64 buttonCount() const;
    // Rebuilds the routing table when the trigger panel's button count changed.
    void noteButtonCount();
    void expandToButtons();
    void reshapeRows(LinkRecipe previous);
    void resetAll();
    void setRowFrom(const QUuid &row, qint64 from);
    void setRowTo(const QUuid &row, qint64 to);
    void revertRow(const QUuid &row);
    void addRow();
    void clearRows();
    void removeRows(const QSet<QUuid> &ids);
    void removeSource(qint64 from);
    void setTallySource(qint64 camera, const std::optional<qint64> &source);
    static std::optional<qint64> clampedValue(qint64 value, qint64 lowest, qint64 highest);

    // --- Digests
    QMap<qint64, qint64> deviations() const;
    QMap<qint64, qint64> currentMapping() const;
    int adjustedCount() const;
    QList<CameraEndpoint> rigCameras() const;
    QList<MapRow> strandedRows() const;
    bool showsExplicitRows() const;
    QString mappingSummary() const;
    QString columnCaption() const;
    std::optional<QString> sourceNameNote() const;
    std::optional<QString> emptyExplanation() const;
    std::optional<QString> legacyIgnoreNote() const;
    QString mappingFooterText() const;
    std::optional<QString> warning() const;
    std::optional<QString> passThroughWarning() const;
    QString targetNoun() const;
    QString sourceNoun() const;
    QString spokenLabel(const MapRow &row) const;
    QString revertLabel(const MapRow &row) const;

    // --- Router sources (routing recipe)
    // The live router the routing recipe sends on, when it is among the routers.
    RouterController *routerController() const;
    QList<Port> routerSources() const;
    SourceName routerSourceName(qint64 number) const;
    // The same, among sources already fetched: a table asks once, not once a row.
    static SourceName sourceNameIn(const QList<Port> &sources, qint64 number);

    // --- Trigger switcher readouts
    std::optional<RouterConnection> triggerSwitcher() const;
    RouterController *switcherController() const;
    QList<Port> switcherSources() const;
    QString switcherSourceName(qint64 number) const;
    static QString sourceLabelIn(const QList<Port> &sources, qint64 number);
    bool switcherIsLive() const;
    QString switcherName() const;
    InboundTally inboundTally() const;
    static QSet<qint64> tallyNumbers(const QString &value);
    QString tallyDestination(qint64 source) const;
    static QString cameraRowName(const CameraEndpoint &camera);
    QString sourceRowName(qint64 source) const;

    // --- Tally lines of the devices section
    std::optional<QString> tallyWarning() const;
    std::optional<QString> cameraCountText() const;
    QList<CameraEndpoint> testCameras() const;
    static QString testCaption(qsizetype cameras);
    void testLamps();
    void clearAllLamps();

    // Stores the link, clearing the lamps the stored copy leaves behind first; false when a
    // warning forbids it.
    bool save();

Q_SIGNALS:
    void changed();

private:
    void touch();
    void recipeChanged(LinkRecipe previous);
    static QList<RouterConnection> ofKinds(const QList<RouterConnection> &connections,
                                           std::initializer_list<DeviceKind> kinds);
    QUuid settled(const QUuid &id, const QList<RouterConnection> &among) const;
    MapRow *rowWithID(const QUuid &id);

    ConnectionStore &store_;
    RouterConnection source_;
    DeviceLink link_;
    QPointer<LinkEngine> engine_;
    LinkRecipe recipe_ = LinkRecipe::routeToMonitor;
    QList<MapRow> rows_;
    bool arrivedIgnoringUnlisted_ = false;
    qint64 lastButtonCount_ = 0;
    TurnCoalescer changedTurn_{this, [this] { Q_EMIT changed(); }};
};
