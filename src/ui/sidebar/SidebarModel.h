#pragma once

#include "core/CameraEndpoint.h"
#include "core/ConnectionStatus.h"
#include "core/RouterConnection.h"
#include "core/SidebarSelection.h"
#include "groups/DeviceGroup.h"
#include "registry/HardwareIdentity.h"
#include "ui/design/TurnCoalescer.h"
#include "ui/sidebar/CompositeSummary.h"
#include "ui/sidebar/DuplicateMap.h"
#include "ui/sidebar/SidebarText.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

class ConnectionStore;
class RouterController;

// The sidebar as one flat list of rows: the notice, the Devices header, the ungrouped devices
// with their camera heads, the add row, the Groups header and each group with its open members.
// A registry or group change rebuilds the rows; a controller's change marks only its rows, and
// the marked rows go out in one dataChanged per event-loop turn. While the notice is held (the
// pointer is over the list) it neither comes nor goes: the rows under the pointer stay where they
// are, and a notice with nothing left to tell keeps its place as an empty row until it is let go.
class SidebarModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind {
        notice,
        noticeSpace,
        devicesHeader,
        device,
        cameraHead,
        addRow,
        groupsHeader,
        group,
        member
    };
    struct Row {
        Kind kind = Kind::device;
        QUuid id; // the device, head or group
        QUuid parent; // the group of a member, the device of a head
        int position = 0; // a member's or head's place under its parent
    };
    struct Counts {
        int online = 0;
        int total = 0;
        bool connecting = false;
        QString summary;
    };
    struct DeviceView {
        RouterConnection record;
        ConnectionStatus status;
        bool connected = false;
        bool selected = false;
        bool expanded = false;
        std::optional<double> caretTurn; // while the caret turns: 0 closed to 1 open
        double pulsePhase = 0; // where a connecting badge's pulse is, 0 to 1
        bool hasChildren = false;
        std::optional<CompositeSummary> summary;
        SidebarText::LineThree lineThree;
        QString modelText;
        QString lineTwo;
        std::optional<QString> modelClause;
        QString help;
        QString accessibleLabel;
        QString accessibleValue;
    };
    struct GroupView {
        DeviceGroup group;
        QString typeLine;
        CompositeSummary summary;
        GroupBadge badge;
        QString lineTwo;
        QString rosterPlain;
        bool selected = false;
        bool expanded = false;
        std::optional<double> caretTurn;
        bool hasChildren = false;
        std::optional<QString> clock;
    };
    struct MemberView {
        RouterConnection member;
        SidebarText::MemberFacts facts;
        std::optional<std::pair<QString, QString>> split;
        std::optional<QString> stateDetail;
        bool mismatchShown = false;
        std::optional<int> ordinal;
        bool ordinalIsName = false;
        double ordinalUnits = 1.0;
        bool selected = false;
    };
    struct HeadView {
        CameraEndpoint head;
        QString title;
        QString address;
        QString accessibleLabel;
        bool onAccent = false;
        double ordinalUnits = 1.0;
    };

    explicit SidebarModel(ConnectionStore &store, QObject *parent = nullptr);

    ConnectionStore &store() const { return store_; }
    const QSet<QUuid> &expanded() const { return expanded_; }
    void setExpanded(const QSet<QUuid> &expanded);
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    void setNoticeHeld(bool held);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    const Row &row(int index) const { return rows_.at(index); }
    // Where the same row stands now (same kind, entry and parent), or -1.
    int find(const Row &row) const;
    // The row of an ungrouped device, or -1.
    int deviceRow(const QUuid &id) const;
    // The row that shows the registry's selection (a device, a member of an open group or a
    // group), or -1.
    int selectedRow() const;
    const RouterConnection *record(const QUuid &id) const;
    std::optional<DeviceGroup> group(const QUuid &id) const;
    // A group's members found in the registry, in rack order.
    QList<RouterConnection> members(const QUuid &group) const;
    // The other saved entries at the record's address, in registry order.
    DuplicateMap::Twins twins(const RouterConnection &record) const;
    RouterController *controller(const QUuid &id) const;
    static QList<CameraEndpoint> heads(const RouterConnection &record);

    Counts counts() const;
    DeviceView deviceView(int index) const;
    GroupView groupView(int index) const;
    MemberView memberView(int index) const;
    HeadView headView(int index) const;

    // Works out every possible group clock again; repaints only the group rows whose clock
    // changed.
    void tickClocks();
    std::optional<QString> clockText(const QUuid &group) const;

public Q_SLOTS:
    void rebuild();

private:
    void watchControllers();
    void markDirty(const QUuid &device);
    void flushDirty();
    SidebarText::MemberState memberState(const RouterConnection &member) const;
    std::optional<QString> clockFor(const QUuid &group) const;
    bool selectionIs(const SidebarSelection &selection) const;

    ConnectionStore &store_;
    QSet<QUuid> expanded_;
    bool compact_ = false;
    bool noticeHeld_ = false;
    bool noticeShown_ = false;
    QList<Row> rows_;
    QHash<QUuid, int> recordIndex_; // registry position of each entry
    QHash<QUuid, int> deviceRows_;
    QHash<QUuid, QList<int>> rowsOfDevice_; // every row that shows an entry's state
    QHash<QUuid, QList<RouterConnection>> members_;
    DuplicateMap duplicates_;
    QHash<QUuid, QPointer<RouterController>> controllers_;
    QHash<QUuid, QString> clocks_;
    QSet<int> dirty_;
    TurnCoalescer flushTurn_{this, [this] { flushDirty(); }};
    int headerRow_ = -1;
};
