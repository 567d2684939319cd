#include "ui/sidebar/SidebarModel.h"

#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/RackName.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "drivers/deck/SharedTimecode.h"
#include "groups/RackOrder.h"
#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/sidebar/SharedText.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

const QString rowMime = QStringLiteral("application/x-vantrel-sidebar-row");

} // namespace

SidebarModel::SidebarModel(ConnectionStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , store_(store)
{
    connect(&store, &ConnectionStore::connectionsChanged, this, &SidebarModel::rebuild);
    connect(&store, &ConnectionStore::observedHardwareChanged, this, &SidebarModel::rebuild);
    connect(&store.groups(), &DeviceGroupStore::changed, this, &SidebarModel::rebuild);
    rebuild();
}

void SidebarModel::setExpanded(const QSet<QUuid> &expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    rebuild();
}

void SidebarModel::setCompact(bool compact)
{
    if (compact == compact_)
        return;
    compact_ = compact;
    rebuild();
}

void SidebarModel::setNoticeHeld(bool held)
{
    if (held == noticeHeld_)
        return;
    noticeHeld_ = held;
    if (!held)
        rebuild();
}

void SidebarModel::rebuild()
{
    beginResetModel();
    rows_.clear();
    recordIndex_.clear();
    deviceRows_.clear();
    rowsOfDevice_.clear();
    members_.clear();
    dirty_.clear();
    const QList<RouterConnection> &records = store_.connections();
    QSet<QUuid> grouped;
    for (const DeviceGroup &group : store_.groups().groups())
        grouped.unite(QSet<QUuid>(group.memberIDs.cbegin(), group.memberIDs.cend()));
    for (int i = 0; i < records.size(); ++i) {
        const RouterConnection &record = records.at(i);
        recordIndex_.insert(record.id, i);
    }
    duplicates_.build(records);

    // A sheet no subsystem provides leaves out the row that would open it.
    const ViewServices &sheets = ViewServices::shared();
    const bool notice = sheets.confirmRackSheet && !store_.unconfirmedRack().isEmpty();
    if (!noticeHeld_)
        noticeShown_ = notice;
    if (noticeShown_)
        rows_.append({notice ? Kind::notice : Kind::noticeSpace, {}, {}, 0});
    headerRow_ = int(rows_.size());
    rows_.append({Kind::devicesHeader, {}, {}, 0});
    for (const RouterConnection &record : records) {
        if (grouped.contains(record.id))
            continue;
        deviceRows_.insert(record.id, int(rows_.size()));
        rowsOfDevice_[record.id].append(int(rows_.size()));
        rows_.append({Kind::device, record.id, {}, 0});
        const QList<CameraEndpoint> rig = heads(record);
        if (!rig.isEmpty() && expanded_.contains(record.id)) {
            for (int h = 0; h < rig.size(); ++h)
                rows_.append({Kind::cameraHead, rig.at(h).id, record.id, h});
        }
    }
    if (!compact_ && sheets.addDeviceSheet)
        rows_.append({Kind::addRow, {}, {}, 0});
    if (!store_.groups().groups().isEmpty())
        rows_.append({Kind::groupsHeader, {}, {}, 0});
    for (const DeviceGroup &group : store_.groups().groups()) {
        QList<RouterConnection> found;
        for (const QUuid &id : group.memberIDs) {
            if (const auto at = recordIndex_.constFind(id); at != recordIndex_.cend())
                found.append(records.at(*at));
        }
        found = RackOrder::shown(found);
        members_.insert(group.id, found);
        const int groupRow = int(rows_.size());
        rows_.append({Kind::group, group.id, {}, 0});
        const bool open = expanded_.contains(group.id);
        for (int p = 0; p < found.size(); ++p) {
            rowsOfDevice_[found.at(p).id].append(groupRow);
            if (open) {
                rowsOfDevice_[found.at(p).id].append(int(rows_.size()));
                rows_.append({Kind::member, found.at(p).id, group.id, p});
            }
        }
    }
    watchControllers();
    clocks_.clear();
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (const std::optional<QString> text = clockFor(group.id))
            clocks_.insert(group.id, *text);
    }
    endResetModel();
}

void SidebarModel::watchControllers()
{
    QHash<QUuid, QPointer<RouterController>> now;
    for (const RouterConnection &record : store_.connections()) {
        RouterController *controller = store_.controller(record);
        now.insert(record.id, controller);
        // A controller the registry has renewed or dropped goes with its connection; one that
        // lives on only marks rows that no longer show it.
        if (controllers_.value(record.id) != controller)
            connect(controller, &RouterController::changed, this, [this, id = record.id] { markDirty(id); });
    }
    controllers_ = now;
}

void SidebarModel::markDirty(const QUuid &device)
{
    for (int row : rowsOfDevice_.value(device))
        dirty_.insert(row);
    dirty_.insert(headerRow_);
    flushTurn_.request();
}

void SidebarModel::flushDirty()
{
    if (dirty_.isEmpty())
        return;
    int low = rows_.size();
    int high = -1;
    for (int row : std::as_const(dirty_)) {
        low = std::min(low, row);
        high = std::max(high, row);
        // A member that connects or drops changes what the group's clock may show at once.
        if (row < rows_.size() && rows_.at(row).kind == Kind::group) {
            if (const std::optional<QString> text = clockFor(rows_.at(row).id))
                clocks_.insert(rows_.at(row).id, *text);
            else
                clocks_.remove(rows_.at(row).id);
        }
    }
    dirty_.clear();
    if (high >= low && high < rows_.size())
        Q_EMIT dataChanged(index(low), index(high));
}

int SidebarModel::find(const Row &wanted) const
{
    for (int i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_.at(i);
        if (r.kind == wanted.kind && r.id == wanted.id && r.parent == wanted.parent)
            return i;
    }
    return -1;
}

int SidebarModel::selectedRow() const
{
    const std::optional<SidebarSelection> &selection = store_.selection();
    if (!selection)
        return -1;
    const auto *group = std::get_if<SidebarSelection::Group>(&selection->value);
    for (int i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_.at(i);
        const bool shows = group ? r.kind == Kind::group && r.id == group->id
                                 : (r.kind == Kind::device || r.kind == Kind::member) &&
                r.id == std::get<SidebarSelection::Device>(selection->value).id;
        if (shows)
            return i;
    }
    return -1;
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row &r = rows_.at(index.row());
    const bool label = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    const bool tip = role == Qt::ToolTipRole;
    const bool value = role == Qt::AccessibleDescriptionRole;
    if (!label && !tip && !value)
        return {};
    switch (r.kind) {
    case Kind::device: {
        const DeviceView view = deviceView(index.row());
        if (role == Qt::DisplayRole)
            return view.record.name;
        return label ? view.accessibleLabel : tip ? view.help : view.accessibleValue;
    }
    case Kind::group: {
        const GroupView view = groupView(index.row());
        if (role == Qt::DisplayRole)
            return view.group.name;
        if (label)
            return QString(view.group.name + QStringLiteral(", ") + view.lineTwo);
        return tip ? QString(view.lineTwo + SidebarText::dot + view.rosterPlain) : view.rosterPlain;
    }
    case Kind::member: {
        const MemberView view = memberView(index.row());
        if (role == Qt::DisplayRole)
            return view.member.name;
        return label ? view.facts.accessibleLabel : tip ? view.facts.help : view.facts.accessibleValue;
    }
    case Kind::cameraHead: {
        const HeadView view = headView(index.row());
        return label ? (role == Qt::DisplayRole ? view.title : view.accessibleLabel) : QVariant();
    }
    case Kind::devicesHeader: {
        const Counts c = counts();
        if (label)
            return QStringLiteral("Devices");
        return value ? QStringLiteral("%1 of %2 devices online").arg(c.online).arg(c.total) : QVariant();
    }
    case Kind::addRow:
        if (label)
            return QStringLiteral("Add device");
        return tip ? QStringLiteral("Real hardware or a simulator")
                   : QStringLiteral("Adds real hardware by address, or a demo device that behaves like it");
    case Kind::groupsHeader:
        return label ? QStringLiteral("Groups") : QVariant();
    case Kind::noticeSpace:
        return {};
    case Kind::notice:
        if (label)
            return SidebarText::unconfirmedNotice(store_.unconfirmedRack().size());
        return tip ? QStringLiteral("These addresses have never been checked against the box answering them. "
                                    "See what each one is answering as.")
                   : QVariant();
    }
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    switch (rows_.at(index.row()).kind) {
    case Kind::device:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    case Kind::group:
        return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    default:
        return Qt::ItemIsEnabled;
    }
}

Qt::DropActions SidebarModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList SidebarModel::mimeTypes() const
{
    return {rowMime};
}

QMimeData *SidebarModel::mimeData(const QModelIndexList &indexes) const
{
    // One kind per drag: the devices, or else the groups.
    QList<int> devices;
    QList<int> groups;
    for (const QModelIndex &index : indexes) {
        const Kind kind = rows_.at(index.row()).kind;
        if (kind == Kind::device)
            devices.append(index.row());
        else if (kind == Kind::group)
            groups.append(index.row());
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << (devices.isEmpty() ? int(Kind::group) : int(Kind::device))
        << (devices.isEmpty() ? groups : devices);
    auto *mime = new QMimeData;
    mime->setData(rowMime, bytes);
    return mime;
}

bool SidebarModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                const QModelIndex &parent)
{
    if (action != Qt::MoveAction || !data->hasFormat(rowMime))
        return false;
    QDataStream in(data->data(rowMime));
    int kind = 0;
    QList<int> dragged;
    in >> kind >> dragged;
    if (in.status() != QDataStream::Ok || (kind != int(Kind::device) && kind != int(Kind::group)))
        return false;
    const Kind moving = Kind(kind);
    const int before = row >= 0 ? row : parent.isValid() ? parent.row() : int(rows_.size());
    // Offsets count among the rows of the dragged kind: the loose devices or the groups.
    const auto offset = [&](int flatRow) {
        int count = 0;
        for (int i = 0; i < std::min(flatRow, int(rows_.size())); ++i)
            count += rows_.at(i).kind == moving ? 1 : 0;
        return count;
    };
    QSet<int> from;
    for (int flatRow : dragged) {
        if (flatRow >= 0 && flatRow < rows_.size() && rows_.at(flatRow).kind == moving)
            from.insert(offset(flatRow));
    }
    if (from.isEmpty())
        return false;
    if (moving == Kind::device)
        store_.moveLoose(from, offset(before));
    else
        store_.groups().move(from, offset(before));
    // The rows follow from the registry's change; the view must not remove the dragged ones.
    return false;
}

int SidebarModel::deviceRow(const QUuid &id) const
{
    return deviceRows_.value(id, -1);
}

const RouterConnection *SidebarModel::record(const QUuid &id) const
{
    const auto at = recordIndex_.constFind(id);
    return at == recordIndex_.cend() ? nullptr : &store_.connections().at(*at);
}

std::optional<DeviceGroup> SidebarModel::group(const QUuid &id) const
{
    return store_.groups().group(id);
}

QList<RouterConnection> SidebarModel::members(const QUuid &group) const
{
    return members_.value(group);
}

DuplicateMap::Twins SidebarModel::twins(const RouterConnection &record) const
{
    return duplicates_.twins(record);
}

RouterController *SidebarModel::controller(const QUuid &id) const
{
    if (RouterController *known = controllers_.value(id))
        return known;
    const RouterConnection *found = record(id);
    return found ? store_.controller(*found) : nullptr;
}

QList<CameraEndpoint> SidebarModel::heads(const RouterConnection &record)
{
    if (record.kindForLinking() != DeviceKind::camera)
        return {};
    const QList<CameraEndpoint> all = record.cameraEndpoints();
    return all.size() >= 2 ? all : QList<CameraEndpoint>();
}

SidebarModel::Counts SidebarModel::counts() const
{
    Counts c;
    // Simulators never count as online or offline: the header speaks of the hardware alone, in
    // its text as in what a screen reader hears.
    for (const RouterConnection &record : store_.connections()) {
        if (record.vendor == RouterVendor::simulator)
            continue;
        ++c.total;
        const RouterController *controller = controllers_.value(record.id);
        if (!controller)
            continue;
        c.online += controller->isConnected() ? 1 : 0;
        c.connecting = c.connecting || controller->status().is<ConnectionStatus::Connecting>();
    }
    c.summary = SidebarText::statusSummary(c.online, c.total, c.connecting);
    return c;
}

bool SidebarModel::selectionIs(const SidebarSelection &selection) const
{
    return store_.selection() == selection;
}

SidebarModel::DeviceView SidebarModel::deviceView(int index) const
{
    DeviceView view;
    const RouterConnection *found = record(rows_.at(index).id);
    if (!found)
        return view;
    view.record = *found;
    const RouterController *live = controller(found->id);
    view.status = live ? live->status() : ConnectionStatus::disconnected();
    view.connected = view.status.is<ConnectionStatus::Connected>();
    view.selected = selectionIs(SidebarSelection::device(found->id));
    view.expanded = expanded_.contains(found->id);
    const qsizetype headCount = heads(*found).size();
    view.hasChildren = headCount > 0;
    if (headCount > 0)
        view.summary = CompositeSummary{SidebarText::counted(headCount, QStringLiteral("head")), {}};
    const IdentityState identity = store_.identityState(*found);
    const DuplicateMap::Twins twinsOf = twins(*found);
    view.lineThree = SidebarText::lineThree(*found, identity, twinsOf.count, twinsOf.firstName,
                                            live ? live->reportRefusal() : std::nullopt);
    view.modelText = SidebarText::modelText(*found, live ? live->state().model : QString());
    view.lineTwo = SidebarText::deviceLineTwo(view.modelText, view.summary);
    view.modelClause =
        SidebarText::modelClause(found->name, view.modelText, view.lineTwo, identity, twinsOf.count);
    const QString roster = view.summary ? SidebarText::rosterPlain(view.summary->roster) : QString();
    view.help = SidebarText::deviceHelpText(*found, view.status, roster, view.modelText);
    view.accessibleLabel = SidebarText::deviceAccessibleLabel(*found, view.lineTwo);
    const QString spoken = view.status.spokenDescription(found->vendor == RouterVendor::simulator);
    view.accessibleValue = roster.isEmpty() ? spoken : QString(roster + QStringLiteral(", ") + spoken);
    return view;
}

SidebarText::MemberState SidebarModel::memberState(const RouterConnection &member) const
{
    SidebarText::MemberState state;
    const RouterController *live = controller(member.id);
    if (!live)
        return state;
    state.connected = live->isConnected();
    state.connecting = live->status().is<ConnectionStatus::Connecting>();
    if (state.connected) {
        const auto word = live->deviceConfig().raw.constFind(QStringLiteral("transport.status"));
        state.recording = word != live->deviceConfig().raw.cend() &&
            HyperDeckConfig::transport(*word) == HyperDeckConfig::Transport::record;
    }
    return state;
}

SidebarModel::GroupView SidebarModel::groupView(int index) const
{
    GroupView view;
    const std::optional<DeviceGroup> found = group(rows_.at(index).id);
    if (!found)
        return view;
    view.group = *found;
    const QList<RouterConnection> list = members_.value(found->id);
    QList<SidebarText::MemberState> states;
    QStringList names;
    for (const RouterConnection &member : list) {
        states.append(memberState(member));
        names.append(member.name);
    }
    view.typeLine = SidebarText::typeLine(*found, list);
    view.summary = SidebarText::summary(*found, states);
    view.badge = SidebarText::badge(list, states);
    view.lineTwo = SidebarText::groupLineTwo(*found, view.typeLine, view.summary,
                                             SharedText::commonSuffix(names), list.size());
    view.rosterPlain = SidebarText::rosterPlain(view.summary.roster);
    view.selected = selectionIs(SidebarSelection::group(found->id));
    view.expanded = expanded_.contains(found->id);
    view.hasChildren = !list.isEmpty();
    view.clock = clockText(found->id);
    return view;
}

SidebarModel::MemberView SidebarModel::memberView(int index) const
{
    MemberView view;
    const Row &r = rows_.at(index);
    const std::optional<DeviceGroup> parent = group(r.parent);
    const QList<RouterConnection> list = members_.value(r.parent);
    if (!parent || r.position >= list.size())
        return view;
    view.member = list.at(r.position);
    const RouterController *live = controller(view.member.id);
    SidebarText::MemberInput in{view.member,
                                live ? live->status() : ConnectionStatus::disconnected(),
                                parent->name,
                                std::nullopt,
                                false,
                                std::nullopt,
                                store_.identityState(view.member)};
    if (DeviceKinds::fromRaw(parent->kindRaw) == DeviceKind::deck && live && live->isConnected()) {
        const auto word = live->deviceConfig().raw.constFind(QStringLiteral("transport.status"));
        if (word != live->deviceConfig().raw.cend()) {
            if (const auto transport = HyperDeckConfig::transport(*word)) {
                in.stateDetail = HyperDeckConfig::rosterWord(*transport);
                in.stateIsAlert = *transport == HyperDeckConfig::Transport::record;
            }
        }
    }
    if (const DuplicateMap::Twins others = twins(view.member); others.count > 0)
        in.twinName = others.firstName;
    view.stateDetail = in.stateDetail;
    view.facts = SidebarText::memberFacts(in);
    QStringList hosts;
    for (const RouterConnection &member : list)
        hosts.append(member.host);
    view.split = SidebarText::splitSlot(view.facts, SharedText::commonHostPrefix(hosts));
    view.mismatchShown = in.identity.isMismatch() && in.status.is<ConnectionStatus::Connected>();
    view.ordinal = RackOrder::printed(view.member, r.position, list);
    view.ordinalIsName = view.ordinal && RackName::leadingNumber(view.member.name) == qint64(*view.ordinal);
    view.ordinalUnits = RackOrder::widestPrinted(list) >= 100 ? 1.8 : 1.0;
    view.selected = selectionIs(SidebarSelection::device(view.member.id));
    return view;
}

SidebarModel::HeadView SidebarModel::headView(int index) const
{
    HeadView view;
    const Row &r = rows_.at(index);
    const RouterConnection *device = record(r.parent);
    if (!device)
        return view;
    const QList<CameraEndpoint> rig = heads(*device);
    if (r.position >= rig.size())
        return view;
    view.head = rig.at(r.position);
    view.title = SidebarText::headTitle(view.head, device->name);
    view.address = SidebarText::headAddress(view.head);
    view.accessibleLabel = SidebarText::headAccessibleLabel(view.head, device->name);
    view.onAccent = selectionIs(SidebarSelection::device(device->id));
    int widest = 0;
    for (const CameraEndpoint &head : rig)
        widest = std::max(widest, head.number);
    view.ordinalUnits = widest >= 100 ? 1.43 : 1.0;
    return view;
}

std::optional<QString> SidebarModel::clockFor(const QUuid &group) const
{
    QList<SharedTimecode::Report> reports;
    int timed = 0;
    const QDateTime now = Clock::now();
    for (const RouterConnection &member : members_.value(group)) {
        const RouterController *live = controllers_.value(member.id);
        if (!live || !live->isConnected())
            continue;
        const LiveReadout *readout = live->readout();
        timed += readout->timecode().isEmpty() ? 0 : 1;
        reports.append({readout->timecode(), double(readout->at().msecsTo(now)) / 1000.0});
    }
    if (timed < 2)
        return std::nullopt;
    return SharedTimecode::agreed(reports);
}

std::optional<QString> SidebarModel::clockText(const QUuid &group) const
{
    const auto held = clocks_.constFind(group);
    return held == clocks_.cend() ? std::nullopt : std::optional(*held);
}

void SidebarModel::tickClocks()
{
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).kind != Kind::group)
            continue;
        const QUuid &id = rows_.at(i).id;
        const std::optional<QString> text = clockFor(id);
        const auto held = clocks_.constFind(id);
        const bool had = held != clocks_.cend();
        if (had == bool(text) && (!text || *held == *text))
            continue;
        if (text)
            clocks_.insert(id, *text);
        else
            clocks_.remove(id);
        Q_EMIT dataChanged(index(i), index(i));
    }
}

#include "moc_SidebarModel.cpp"
