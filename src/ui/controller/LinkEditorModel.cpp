#include "ui/controller/LinkEditorModel.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "links/LinkStore.h"
#include "links/PadAssignment.h"
#include "links/TallyMap.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "ui/controller/DeskButtons.h"

#include <QMetaObject>

#include <algorithm>

namespace {

const RouterConnection *findIn(const QUuid &id, const QList<RouterConnection> &list)
{
    for (const RouterConnection &record : list)
        if (record.id == id)
            return &record;
    return nullptr;
}

bool talliesOverIP(const RouterConnection &rig)
{
    return rig.vendor == RouterVendor::panasonicCamera || rig.vendor == RouterVendor::simulator;
}

} // namespace

LinkEditorModel::LinkEditorModel(ConnectionStore &store, const RouterConnection &source,
                                 const DeviceLink &link, LinkEngine *engine, QObject *parent)
    : QObject(parent)
    , store_(store)
    , source_(source)
    , link_(link)
    , engine_(engine)
{
    connect(&store_, &ConnectionStore::connectionsChanged, this, [this] {
        noteButtonCount();
        touch();
    });
}

void LinkEditorModel::touch()
{
    changedTurn_.request();
}

// --- Loading, recipes and devices

void LinkEditorModel::load()
{
    // The recipe change made here is the loaded link's own: its rows stay as loaded.
    recipe_ = LinkRecipes::of(link_.action);
    rows_.clear();
    for (auto it = link_.mapping.cbegin(); it != link_.mapping.cend(); ++it)
        rows_.append(MapRow{QUuid::createUuid(), it.key(), it.value()});
    arrivedIgnoringUnlisted_ = !link_.passesThroughUnmapped;
    retarget();
    if (recipe_ == LinkRecipe::routeToMonitor)
        expandToButtons();
    lastButtonCount_ = buttonCount();
    touch();
}

void LinkEditorModel::setRecipe(LinkRecipe recipe)
{
    if (recipe == recipe_)
        return;
    const LinkRecipe previous = recipe_;
    recipe_ = recipe;
    recipeChanged(previous);
}

void LinkEditorModel::recipeChanged(LinkRecipe previous)
{
    retarget();
    reshapeRows(previous);
    lastButtonCount_ = buttonCount();
    touch();
}

std::optional<QUuid> LinkEditorModel::valid(const QUuid &id, const QList<RouterConnection> &among)
{
    if (among.isEmpty())
        return std::nullopt;
    if (findIn(id, among))
        return id;
    return among.first().id;
}

QUuid LinkEditorModel::settled(const QUuid &id, const QList<RouterConnection> &among) const
{
    return valid(id, among).value_or(source_.id);
}

void LinkEditorModel::retarget()
{
    const QUuid trigger = DeviceLink::triggerDevice(link_.trigger);
    switch (recipe_) {
    case LinkRecipe::routeToMonitor: {
        link_.trigger = DeviceLink::ControllerSelection{settled(trigger, controllers())};
        const auto *route = std::get_if<DeviceLink::Route>(&link_.action);
        link_.action = DeviceLink::Route{settled(route ? route->device : source_.id, routers()),
                                         route ? route->destination : 1, 0};
        break;
    }
    case LinkRecipe::tallyFromSwitcher: {
        link_.trigger = DeviceLink::SwitcherProgram{settled(trigger, switchers())};
        const auto lamp = link_.tallyLamp();
        link_.action = DeviceLink::CameraTallyProgram{settled(lamp ? lamp->rig : source_.id, rigs())};
        break;
    }
    case LinkRecipe::followSwitcher: {
        link_.trigger = DeviceLink::SwitcherProgram{settled(trigger, switchers())};
        const auto *select = std::get_if<DeviceLink::SelectOnController>(&link_.action);
        link_.action =
            DeviceLink::SelectOnController{settled(select ? select->device : source_.id, controllers())};
        break;
    }
    }
}

QList<RouterConnection> LinkEditorModel::ofKinds(const QList<RouterConnection> &connections,
                                                 std::initializer_list<DeviceKind> kinds)
{
    QList<RouterConnection> kept;
    for (const RouterConnection &record : connections)
        if (std::find(kinds.begin(), kinds.end(), record.kindForLinking()) != kinds.end())
            kept.append(record);
    return kept;
}

QList<RouterConnection> LinkEditorModel::routers() const
{
    return ofKinds(store_.connections(), {DeviceKind::router, DeviceKind::multiView});
}

QList<RouterConnection> LinkEditorModel::switchers() const
{
    return ofKinds(store_.connections(), {DeviceKind::switcher});
}

QList<RouterConnection> LinkEditorModel::controllers() const
{
    return ofKinds(store_.connections(), {DeviceKind::controller});
}

QList<RouterConnection> LinkEditorModel::rigs() const
{
    return ofKinds(store_.connections(), {DeviceKind::camera});
}

QUuid LinkEditorModel::triggerDevice() const
{
    return DeviceLink::triggerDevice(link_.trigger);
}

void LinkEditorModel::setTriggerDevice(const QUuid &device)
{
    std::visit([&device](auto &trigger) { trigger.device = device; }, link_.trigger);
    noteButtonCount();
    touch();
}

QUuid LinkEditorModel::routeDevice() const
{
    if (const auto *route = std::get_if<DeviceLink::Route>(&link_.action))
        return route->device;
    const QList<RouterConnection> list = routers();
    return list.isEmpty() ? source_.id : list.first().id;
}

void LinkEditorModel::setRouteDevice(const QUuid &device)
{
    link_.action = DeviceLink::Route{device, routeDestination(), 0};
    touch();
}

qint64 LinkEditorModel::routeDestination() const
{
    const auto *route = std::get_if<DeviceLink::Route>(&link_.action);
    return route ? route->destination : 1;
}

void LinkEditorModel::setRouteDestination(qint64 output)
{
    link_.action = DeviceLink::Route{routeDevice(), std::clamp<qint64>(output, 1, maximumRouterPort), 0};
    touch();
}

QUuid LinkEditorModel::rigDevice() const
{
    if (const auto lamp = link_.tallyLamp())
        return lamp->rig;
    const QList<RouterConnection> list = rigs();
    for (const RouterConnection &rig : list)
        if (talliesOverIP(rig))
            return rig.id;
    return list.isEmpty() ? source_.id : list.first().id;
}

void LinkEditorModel::setRigDevice(const QUuid &rig)
{
    link_.action = DeviceLink::CameraTallyProgram{rig};
    touch();
}

QUuid LinkEditorModel::selectDevice() const
{
    if (const auto *select = std::get_if<DeviceLink::SelectOnController>(&link_.action))
        return select->device;
    const QList<RouterConnection> list = controllers();
    return list.isEmpty() ? source_.id : list.first().id;
}

void LinkEditorModel::setSelectDevice(const QUuid &device)
{
    link_.action = DeviceLink::SelectOnController{device};
    touch();
}

void LinkEditorModel::setName(const QString &name)
{
    link_.name = name;
    touch();
}

void LinkEditorModel::setPassesThroughUnmapped(bool on)
{
    link_.passesThroughUnmapped = on;
    touch();
}

std::optional<RouterConnection> LinkEditorModel::chosenRig() const
{
    const QList<RouterConnection> list = rigs();
    if (const RouterConnection *rig = findIn(rigDevice(), list))
        return *rig;
    return std::nullopt;
}

// --- Rows

qint64 LinkEditorModel::buttonCount() const
{
    const RouterConnection *panel = findIn(triggerDevice(), store_.connections());
    const auto raw = (panel ? *panel : source_).controllerCameraCountRaw;
    return raw ? std::clamp<qint64>(*raw, 1, maximumButtons) : 12;
}

void LinkEditorModel::noteButtonCount()
{
    const qint64 count = buttonCount();
    if (count == lastButtonCount_)
        return;
    lastButtonCount_ = count;
    if (recipe_ == LinkRecipe::routeToMonitor)
        expandToButtons();
    touch();
}

void LinkEditorModel::expandToButtons()
{
    const QMap<qint64, qint64> exceptions = deviations();
    const qint64 count = buttonCount();
    QList<MapRow> table;
    table.reserve(count + exceptions.size());
    for (qint64 b = 1; b <= count; ++b)
        table.append(MapRow{QUuid::createUuid(), b, exceptions.value(b, b)});
    for (auto it = exceptions.cbegin(); it != exceptions.cend(); ++it)
        if (it.key() > count)
            table.append(MapRow{QUuid::createUuid(), it.key(), it.value()});
    rows_ = table;
    touch();
}

void LinkEditorModel::reshapeRows(LinkRecipe previous)
{
    if (recipe_ == LinkRecipe::routeToMonitor) {
        expandToButtons();
        return;
    }
    if (previous != LinkRecipe::routeToMonitor)
        return;
    rows_.removeIf([](const MapRow &row) { return row.from == row.to; });
    touch();
}

void LinkEditorModel::resetAll()
{
    if (recipe_ == LinkRecipe::routeToMonitor) {
        rows_.clear();
        for (qint64 b = 1; b <= buttonCount(); ++b)
            rows_.append(MapRow{QUuid::createUuid(), b, b});
    } else {
        for (MapRow &row : rows_)
            row.to = row.from;
    }
    touch();
}

LinkEditorModel::MapRow *LinkEditorModel::rowWithID(const QUuid &id)
{
    for (MapRow &row : rows_)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::optional<qint64> LinkEditorModel::clampedValue(qint64 value, qint64 lowest, qint64 highest)
{
    if (value < lowest)
        return lowest;
    if (value > highest)
        return highest;
    return std::nullopt;
}

void LinkEditorModel::setRowFrom(const QUuid &row, qint64 from)
{
    if (MapRow *found = rowWithID(row); found && found->from != from) {
        found->from = from;
        touch();
    }
}

void LinkEditorModel::setRowTo(const QUuid &row, qint64 to)
{
    if (MapRow *found = rowWithID(row); found && found->to != to) {
        found->to = to;
        touch();
    }
}

void LinkEditorModel::revertRow(const QUuid &row)
{
    if (MapRow *found = rowWithID(row))
        setRowTo(row, found->from);
}

void LinkEditorModel::addRow()
{
    qint64 next = 1;
    if (!rows_.isEmpty())
        next = std::max_element(rows_.begin(), rows_.end(),
                                [](const MapRow &a, const MapRow &b) { return a.from < b.from; })
                   ->from +
            1;
    rows_.append(MapRow{QUuid::createUuid(), next, next});
    touch();
}

void LinkEditorModel::clearRows()
{
    rows_.clear();
    touch();
}

void LinkEditorModel::removeRows(const QSet<QUuid> &ids)
{
    rows_.removeIf([&ids](const MapRow &row) { return ids.contains(row.id); });
    touch();
}

void LinkEditorModel::removeSource(qint64 from)
{
    rows_.removeIf([from](const MapRow &row) { return row.from == from; });
    touch();
}

void LinkEditorModel::setTallySource(qint64 camera, const std::optional<qint64> &source)
{
    const QMap<qint64, qint64> mapping = TallyMap::setting(source, camera, currentMapping());
    rows_.clear();
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
        rows_.append(MapRow{QUuid::createUuid(), it.key(), it.value()});
    touch();
}

// --- Digests

QMap<qint64, qint64> LinkEditorModel::deviations() const
{
    QMap<qint64, qint64> map;
    for (const MapRow &row : rows_)
        if (row.from != row.to)
            map.insert(row.from, row.to);
    return map;
}

QMap<qint64, qint64> LinkEditorModel::currentMapping() const
{
    QMap<qint64, qint64> map;
    for (const MapRow &row : rows_)
        map.insert(row.from, row.to);
    return map;
}

int LinkEditorModel::adjustedCount() const
{
    return int(
        std::count_if(rows_.begin(), rows_.end(), [](const MapRow &row) { return row.from != row.to; }));
}

QList<CameraEndpoint> LinkEditorModel::rigCameras() const
{
    if (recipe_ != LinkRecipe::tallyFromSwitcher)
        return {};
    const auto rig = chosenRig();
    if (!rig)
        return {};
    QList<CameraEndpoint> cameras = rig->cameraEndpoints();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraEndpoint &a, const CameraEndpoint &b) { return a.number < b.number; });
    return cameras;
}

QList<LinkEditorModel::MapRow> LinkEditorModel::strandedRows() const
{
    QSet<qint64> numbers;
    for (const CameraEndpoint &camera : rigCameras())
        numbers.insert(camera.number);
    QList<MapRow> stranded;
    for (const MapRow &row : rows_)
        if (!numbers.contains(row.to))
            stranded.append(row);
    std::stable_sort(stranded.begin(), stranded.end(),
                     [](const MapRow &a, const MapRow &b) { return a.from < b.from; });
    return stranded;
}

bool LinkEditorModel::showsExplicitRows() const
{
    return recipe_ == LinkRecipe::followSwitcher ||
        (recipe_ == LinkRecipe::tallyFromSwitcher && rigCameras().isEmpty());
}

namespace {

QString adjustedEnding(int adjusted)
{
    return adjusted > 0 ? QStringLiteral(", %1 adjusted").arg(adjusted) : QStringLiteral(", all 1-to-1");
}

QString rightColumn(LinkRecipe recipe)
{
    switch (recipe) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral("Router source");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral("Camera number");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("Camera on panel");
    }
    return {};
}

} // namespace

QString LinkEditorModel::mappingSummary() const
{
    if (recipe_ == LinkRecipe::routeToMonitor) {
        const qint64 count = buttonCount();
        return (count == 1 ? QStringLiteral("1 button") : QStringLiteral("%1 buttons").arg(count)) +
            adjustedEnding(adjustedCount());
    }
    const QList<CameraEndpoint> cameras = rigCameras();
    if (recipe_ == LinkRecipe::tallyFromSwitcher && !cameras.isEmpty()) {
        QSet<qint64> targets;
        for (const MapRow &row : rows_)
            targets.insert(row.to);
        const auto mapped =
            std::count_if(cameras.begin(), cameras.end(),
                          [&targets](const CameraEndpoint &c) { return targets.contains(c.number); });
        const QString head = cameras.size() == 1 ? QStringLiteral("1 camera")
                                                 : QStringLiteral("%1 cameras").arg(cameras.size());
        if (mapped == 0)
            return head + QStringLiteral(", none mapped yet");
        if (mapped < cameras.size())
            return head + QStringLiteral(", %1 mapped").arg(mapped);
        return head + QStringLiteral(", all mapped");
    }
    if (rows_.isEmpty())
        return QStringLiteral("nothing listed");
    return (rows_.size() == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows_.size())) +
        adjustedEnding(adjustedCount());
}

QString LinkEditorModel::columnCaption() const
{
    if (recipe_ == LinkRecipe::tallyFromSwitcher && !rigCameras().isEmpty())
        return QStringLiteral("Camera on the rig → the switcher source that lights it");
    const QString left = recipe_ == LinkRecipe::routeToMonitor ? QStringLiteral("Camera on panel")
                                                               : QStringLiteral("Switcher input");
    return left + QStringLiteral(" → ") + rightColumn(recipe_);
}

QString LinkEditorModel::targetNoun() const
{
    return rightColumn(recipe_);
}

QString LinkEditorModel::sourceNoun() const
{
    return recipe_ == LinkRecipe::routeToMonitor ? QStringLiteral("camera button")
                                                 : QStringLiteral("switcher input");
}

QString LinkEditorModel::spokenLabel(const MapRow &row) const
{
    return targetNoun() + QStringLiteral(" for ") + sourceNoun() + u' ' + QString::number(row.from);
}

QString LinkEditorModel::revertLabel(const MapRow &row) const
{
    return QStringLiteral("Reset ") + sourceNoun() + u' ' + QString::number(row.from) +
        QStringLiteral(" to 1-to-1");
}

std::optional<QString> LinkEditorModel::sourceNameNote() const
{
    if (recipe_ != LinkRecipe::routeToMonitor)
        return std::nullopt;
    const QList<RouterConnection> list = routers();
    const RouterConnection *router = findIn(routeDevice(), list);
    if (!router)
        return std::nullopt;
    RouterController *live = store_.controller(*router);
    if (!live || !live->status().is<ConnectionStatus::Connected>())
        return router->name + QStringLiteral(" is offline, so its input names can't be shown here. ") +
            QStringLiteral("The numbers are still yours to set.");
    if (live->state().sources.isEmpty())
        return router->name + QStringLiteral(" hasn't reported its input names yet.");
    return std::nullopt;
}

std::optional<QString> LinkEditorModel::emptyExplanation() const
{
    if (!showsExplicitRows() || !rows_.isEmpty())
        return std::nullopt;
    if (link_.passesThroughUnmapped)
        return QStringLiteral(
                   "Nothing listed, so every number passes straight through — switcher input 1 is ") +
            rightColumn(recipe_).toLower() + QStringLiteral(" 1, and so on.");
    return QStringLiteral(
        "Nothing is mapped and nothing passes through, so this link can never fire. Add a row, "
        "or turn pass-through back on.");
}

std::optional<QString> LinkEditorModel::legacyIgnoreNote() const
{
    if (recipe_ != LinkRecipe::routeToMonitor || !arrivedIgnoringUnlisted_)
        return std::nullopt;
    const qint64 count = buttonCount();
    QStringList buttons;
    for (const MapRow &row : rows_)
        if (row.from <= count && !link_.mapping.contains(row.from))
            buttons.append(QString::number(row.from));
    if (buttons.isEmpty())
        return std::nullopt;
    QString named;
    if (buttons.size() >= 7)
        named = QStringLiteral("%1 buttons").arg(buttons.size());
    else
        named = (buttons.size() == 1 ? QStringLiteral("button ") : QStringLiteral("buttons ")) +
            buttons.join(QStringLiteral(", "));
    return QStringLiteral("This link used to ignore any camera it didn't list — ") + named +
        QStringLiteral(" among them. They read 1-to-1 now, and saving will route them.");
}

QString LinkEditorModel::mappingFooterText() const
{
    switch (recipe_) {
    case LinkRecipe::routeToMonitor:
        return QStringLiteral(
            "Which router input each camera is plugged into. Every button starts on the matching "
            "input; change only the ones that are patched elsewhere.");
    case LinkRecipe::tallyFromSwitcher:
        return QStringLiteral(
            "Which camera each ATEM input is. ATEM input 1 is usually camera 1, but not always.");
    case LinkRecipe::followSwitcher:
        return QStringLiteral("Which camera each ATEM input is.");
    }
    return {};
}

std::optional<QString> LinkEditorModel::warning() const
{
    const auto needs = [](bool missing, const char *text) -> std::optional<QString> {
        return missing ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
    };
    switch (recipe_) {
    case LinkRecipe::routeToMonitor:
        if (auto w = needs(controllers().isEmpty(), "Add a PTZ controller device first."))
            return w;
        return needs(routers().isEmpty(), "Add a router first.");
    case LinkRecipe::tallyFromSwitcher: {
        if (auto w = needs(switchers().isEmpty(), "Add an ATEM device first."))
            return w;
        if (auto w = needs(rigs().isEmpty(), "Add a PTZ Camera device first."))
            return w;
        if (const auto rig = chosenRig(); rig && rig->vendor != RouterVendor::simulator) {
            const QList<CameraEndpoint> cameras = rig->cameraEndpoints();
            if (std::none_of(cameras.begin(), cameras.end(),
                             [](const CameraEndpoint &c) { return !trimSpacesAndTabs(c.host).isEmpty(); }))
                return rig->name + QStringLiteral(" has no camera addresses — tally has nowhere to go.");
        }
        break;
    }
    case LinkRecipe::followSwitcher:
        if (auto w = needs(switchers().isEmpty(), "Add an ATEM device first."))
            return w;
        if (auto w = needs(controllers().isEmpty(), "Add a PTZ controller device first."))
            return w;
        break;
    }
    QMap<qint64, int> seen;
    for (const MapRow &row : rows_)
        ++seen[row.from];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1)
            return QStringLiteral(
                       "Switcher input %1 is listed twice — only one of the two can be saved. Remove one.")
                .arg(it.key());
    return std::nullopt;
}

std::optional<QString> LinkEditorModel::passThroughWarning() const
{
    if (recipe_ != LinkRecipe::tallyFromSwitcher || !link_.passesThroughUnmapped)
        return std::nullopt;
    const QList<CameraEndpoint> cameras = rigCameras();
    QSet<qint64> listed;
    for (const MapRow &row : rows_)
        listed.insert(row.from);
    QList<qint64> unlisted;
    for (const CameraEndpoint &camera : cameras)
        if (!listed.contains(camera.number))
            unlisted.append(camera.number);
    if (unlisted.isEmpty())
        return std::nullopt;
    std::sort(unlisted.begin(), unlisted.end());
    const bool reported = !switcherSources().isEmpty();
    QStringList items;
    for (qint64 n : unlisted.mid(0, 3)) {
        QString camera = QStringLiteral("camera %1").arg(n);
        for (const CameraEndpoint &c : cameras)
            if (c.number == n) {
                if (!c.name.trimmed().isEmpty())
                    camera = c.name;
                break;
            }
        items.append((reported ? switcherSourceName(n) : QStringLiteral("source %1").arg(n)) +
                     QStringLiteral(" would light ") + camera);
    }
    QString text = items.join(QStringLiteral(", "));
    text += unlisted.size() <= 3 ? QStringLiteral(".")
                                 : QStringLiteral(", and %1 more.").arg(unlisted.size() - 3);
    return text + QStringLiteral(" Turn this off unless the switcher's numbers really are the rig's.");
}

// --- Router sources

RouterController *LinkEditorModel::routerController() const
{
    if (recipe_ != LinkRecipe::routeToMonitor)
        return nullptr;
    const QList<RouterConnection> list = routers();
    const RouterConnection *router = findIn(routeDevice(), list);
    return router ? store_.controller(*router) : nullptr;
}

QList<Port> LinkEditorModel::routerSources() const
{
    RouterController *live = routerController();
    return live ? live->state().sources : QList<Port>{};
}

LinkEditorModel::SourceName LinkEditorModel::routerSourceName(qint64 number) const
{
    return sourceNameIn(routerSources(), number);
}

LinkEditorModel::SourceName LinkEditorModel::sourceNameIn(const QList<Port> &sources, qint64 number)
{
    if (sources.isEmpty())
        return {};
    const Port *port = nullptr;
    if (number - 1 >= 0 && number - 1 < sources.size() && sources[number - 1].index == number - 1)
        port = &sources[number - 1];
    for (qsizetype i = 0; !port && i < sources.size(); ++i)
        if (sources[i].index == number - 1)
            port = &sources[i];
    const QString label = port ? trimSpacesAndTabs(port->label) : QString();
    if (label.isEmpty())
        return {SourceName::Kind::unreported, {}};
    return {SourceName::Kind::named, label};
}

// --- Trigger switcher readouts

std::optional<RouterConnection> LinkEditorModel::triggerSwitcher() const
{
    const QList<RouterConnection> list = switchers();
    if (const RouterConnection *found = findIn(triggerDevice(), list))
        return *found;
    return std::nullopt;
}

RouterController *LinkEditorModel::switcherController() const
{
    const auto switcher = triggerSwitcher();
    return switcher ? store_.controller(*switcher) : nullptr;
}

QList<Port> LinkEditorModel::switcherSources() const
{
    if (recipe_ != LinkRecipe::tallyFromSwitcher)
        return {};
    RouterController *live = switcherController();
    return live ? live->state().sources : QList<Port>{};
}

QString LinkEditorModel::switcherSourceName(qint64 number) const
{
    return sourceLabelIn(switcherSources(), number);
}

QString LinkEditorModel::sourceLabelIn(const QList<Port> &sources, qint64 number)
{
    for (const Port &port : sources)
        if (port.index == number) {
            const QString label = trimSpacesAndTabs(port.label);
            if (!label.isEmpty())
                return QString::number(number) + QStringLiteral(" — ") + label;
            break;
        }
    return QString::number(number);
}

bool LinkEditorModel::switcherIsLive() const
{
    RouterController *live = switcherController();
    return live && live->status().is<ConnectionStatus::Connected>();
}

QString LinkEditorModel::switcherName() const
{
    const auto switcher = triggerSwitcher();
    return switcher ? switcher->name : QStringLiteral("The switcher");
}

QSet<qint64> LinkEditorModel::tallyNumbers(const QString &value)
{
    QSet<qint64> numbers;
    for (const QString &piece : value.split(u',', Qt::SkipEmptyParts))
        if (const auto number = CameraPanelKeys::decimalInteger(piece))
            numbers.insert(*number);
    return numbers;
}

LinkEditorModel::InboundTally LinkEditorModel::inboundTally() const
{
    RouterController *live = switcherController();
    if (!live || !live->status().is<ConnectionStatus::Connected>())
        return {};
    const auto &settings = live->deviceConfig().raw;
    return {tallyNumbers(settings.value(QStringLiteral("tally.program"))),
            tallyNumbers(settings.value(QStringLiteral("tally.preview")))};
}

QString LinkEditorModel::cameraRowName(const CameraEndpoint &camera)
{
    const QString name = trimSpacesAndTabs(camera.name);
    if (name.isEmpty())
        return QStringLiteral("Camera %1").arg(camera.number);
    return QString::number(camera.number) + QStringLiteral(" — ") + name;
}

QString LinkEditorModel::sourceRowName(qint64 source) const
{
    if (!switcherSources().isEmpty())
        return switcherSourceName(source);
    return QStringLiteral("Switcher source %1").arg(source);
}

QString LinkEditorModel::tallyDestination(qint64 source) const
{
    const QList<CameraEndpoint> cameras = rigCameras();
    for (const MapRow &row : rows_) {
        if (row.from != source)
            continue;
        for (const CameraEndpoint &camera : cameras)
            if (camera.number == row.to)
                return QStringLiteral("lights ") + cameraRowName(camera);
        return QStringLiteral("lights camera %1").arg(row.to);
    }
    if (link_.passesThroughUnmapped)
        for (const CameraEndpoint &camera : cameras)
            if (camera.number == source)
                return QStringLiteral("passes through to camera %1").arg(source);
    return QStringLiteral("not mapped");
}

// --- Tally lines of the devices section

std::optional<QString> LinkEditorModel::tallyWarning() const
{
    const auto rig = chosenRig();
    if (!rig || canLightTally(*rig))
        return std::nullopt;
    return rig->name + QStringLiteral(" is ") + rig->typeLabel() +
        QStringLiteral(", and this app can only light a Panasonic AW camera's lamp over the network. Sony's "
                       "VISCA tally command is documented but its data byte is not, and this app does not "
                       "send bytes it cannot quote. This rule will save, and it will send nothing.");
}

std::optional<QString> LinkEditorModel::cameraCountText() const
{
    const auto rig = chosenRig();
    if (!rig)
        return std::nullopt;
    if (rig->vendor == RouterVendor::simulator)
        return QStringLiteral("simulated — tally is shown in the app, not on the network");
    const QList<CameraEndpoint> cameras = rig->cameraEndpoints();
    const auto addressed = std::count_if(cameras.begin(), cameras.end(), [](const CameraEndpoint &c) {
        return !trimSpacesAndTabs(c.host).isEmpty();
    });
    return QStringLiteral("%1 with an address, from %2").arg(addressed).arg(rig->name);
}

QList<CameraEndpoint> LinkEditorModel::testCameras() const
{
    if (recipe_ != LinkRecipe::tallyFromSwitcher)
        return {};
    const auto rig = chosenRig();
    if (!rig || rig->vendor == RouterVendor::simulator)
        return {};
    QList<CameraEndpoint> addressed;
    for (const CameraEndpoint &camera : rig->cameraEndpoints())
        if (!trimSpacesAndTabs(camera.host).isEmpty())
            addressed.append(camera);
    return addressed;
}

QString LinkEditorModel::testCaption(qsizetype cameras)
{
    return QStringLiteral("Sends a real tally to ") +
        (cameras == 1 ? QStringLiteral("this camera")
                      : QStringLiteral("each of these %1 cameras").arg(cameras)) +
        QStringLiteral(", one at a time, and clears them all at the end. ") +
        QStringLiteral("What happened is in the link's activity list.");
}

void LinkEditorModel::testLamps()
{
    if (engine_)
        engine_->testLamps(link_, store_);
}

void LinkEditorModel::clearAllLamps()
{
    if (engine_)
        engine_->clearAllLamps(store_);
}

bool LinkEditorModel::save()
{
    if (warning())
        return false;
    if (recipe_ == LinkRecipe::routeToMonitor) {
        link_.mapping = deviations();
        link_.passesThroughUnmapped = true;
    } else {
        link_.mapping = currentMapping();
    }
    if (trimSpacesAndTabs(link_.name).isEmpty())
        link_.name = LinkRecipes::title(recipe_);
    for (const DeviceLink &stored : store_.links().links()) {
        if (stored.id != link_.id)
            continue;
        if (stored.abandonsLamp(link_) && engine_)
            engine_->clearLamps(stored, store_, QStringLiteral("Rule changed"));
        break;
    }
    store_.links().save(link_);
    if (engine_)
        engine_->rearm();
    return true;
}

#include "moc_LinkEditorModel.cpp"
