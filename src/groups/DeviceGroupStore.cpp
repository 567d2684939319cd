#include "groups/DeviceGroupStore.h"

#include "core/ViewReads.h"

#include "core/Json.h"
#include "core/StoreLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const QString deviceGroupStoreName = QStringLiteral("DeviceGroupStore");

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

Json::Result<QList<DeviceGroup>> decodeGroups(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The file does not hold a list of groups."));
    QList<DeviceGroup> groups;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return std::unexpected(QStringLiteral("An element of the list is not a group object."));
        groups.append(DeviceGroup::fromJson(element.toObject()));
    }
    return groups;
}

QJsonDocument encodeGroups(const QList<DeviceGroup> &groups)
{
    QJsonArray array;
    for (const DeviceGroup &group : groups)
        array.append(group.toJson());
    return QJsonDocument(array);
}

struct LegacyDeckGroup {
    QUuid id;
    QString name;
    QList<QUuid> deckIDs;
};

Json::Result<QList<LegacyDeckGroup>> decodeLegacy(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The file does not hold a list of deck groups."));
    QList<LegacyDeckGroup> groups;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return std::unexpected(QStringLiteral("An element of the list is not a deck group object."));
        const QJsonObject object = element.toObject();
        const DeviceGroup read = DeviceGroup::fromJson(object);
        LegacyDeckGroup legacy{read.id, QStringLiteral("HyperDeck Group"), {}};
        const QJsonValue name = object.value(QLatin1StringView("name"));
        if (name.isString())
            legacy.name = name.toString();
        const QJsonValue decks = object.value(QLatin1StringView("deckIDs"));
        for (const QJsonValue &deck : decks.toArray()) {
            const QUuid id = deck.isString() ? Json::parseUuid(deck.toString()) : QUuid();
            if (id.isNull()) {
                legacy.deckIDs.clear();
                break;
            }
            legacy.deckIDs.append(id);
        }
        groups.append(legacy);
    }
    return groups;
}

bool isLegacyRow(const RouterConnection &connection)
{
    return connection.vendor == RouterVendor::deckGroup ||
        (connection.vendor == RouterVendor::simulator && connection.simulates == RouterVendor::deckGroup);
}

} // namespace

DeviceGroupStore::DeviceGroupStore(QObject *parent)
    : DeviceGroupStore(StoreLocation::directory(), parent)
{ }

DeviceGroupStore::DeviceGroupStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , file_(deviceGroupStoreName, QDir(folder).filePath(QStringLiteral("groups.json")))
    , legacyPath_(QDir(folder).filePath(QStringLiteral("deckgroups.json")))
{
    groups_ = load(file_).value_or(QList<DeviceGroup>{});
    if (dropSmallGroups())
        writeAtomically(groups_);
}

std::optional<QList<DeviceGroup>> DeviceGroupStore::load(const JsonStoreFile &file)
{
    JsonStoreFile::Loaded<QList<DeviceGroup>> loaded = file.load<QList<DeviceGroup>>(decodeGroups);
    if (loaded.status == JsonStoreFile::Status::missing)
        return std::nullopt;
    return std::move(loaded.value);
}

void DeviceGroupStore::setGroups(const QList<DeviceGroup> &groups)
{
    if (groups == groups_)
        return;
    groups_ = groups;
    Q_EMIT changed();
}

std::optional<DeviceGroup> DeviceGroupStore::group(const QUuid &id) const
{
    ViewReads::note(ViewRead::Fact::groups);
    const int at = indexOf(id);
    if (at < 0)
        return std::nullopt;
    return groups_.at(at);
}

bool DeviceGroupStore::isGrouped(const QUuid &deviceID) const
{
    return std::any_of(groups_.begin(), groups_.end(),
                       [&deviceID](const DeviceGroup &group) { return group.memberIDs.contains(deviceID); });
}

void DeviceGroupStore::save(const DeviceGroup &group)
{
    const int at = indexOf(group.id);
    if (at >= 0) {
        const DeviceGroup previous = groups_.at(at);
        groups_[at] = group;
        registerUndo(QStringLiteral("Edit ") + previous.name, [this, previous] { save(previous); });
    } else {
        groups_.append(group);
        const QUuid id = group.id;
        registerUndo(QStringLiteral("Group ") + group.name, [this, id] { remove(id); });
    }
    groups_.removeIf(
        [&group](const DeviceGroup &stored) { return stored.id == group.id && stored.memberIDs.size() < 2; });
    writeAtomically(groups_);
}

void DeviceGroupStore::remove(const QUuid &id)
{
    const int at = indexOf(id);
    if (at < 0)
        return;
    const DeviceGroup removed = groups_.takeAt(at);
    const QString name = QStringLiteral("Delete ") + removed.name;
    registerUndo(name, [this, removed, at, name] {
        putBack(removed, at, name, [this, id = removed.id] { remove(id); });
    });
    writeAtomically(groups_);
}

void DeviceGroupStore::putBack(const DeviceGroup &group, int position, const QString &name,
                               std::function<void()> redo)
{
    if (indexOf(group.id) >= 0)
        return;
    groups_.insert(std::min<qsizetype>(position, groups_.size()), group);
    registerUndo(name, std::move(redo));
    writeAtomically(groups_);
}

void DeviceGroupStore::rename(const QUuid &id, const QString &name)
{
    const int at = indexOf(id);
    if (at < 0)
        return;
    const QString trimmed = name.trimmed();
    const QString previous = groups_.at(at).name;
    if (trimmed.isEmpty() || trimmed == previous)
        return;
    groups_[at].name = trimmed;
    registerUndo(QStringLiteral("Rename ") + previous, [this, id, previous] { rename(id, previous); });
    writeAtomically(groups_);
}

void DeviceGroupStore::move(const QSet<int> &offsets, int destination)
{
    const int count = int(groups_.size());
    if (std::any_of(offsets.begin(), offsets.end(),
                    [count](int offset) { return offset < 0 || offset >= count; }))
        return;
    if (destination < 0 || destination > count)
        return;
    QList<QUuid> before;
    for (const DeviceGroup &group : groups_)
        before.append(group.id);
    QList<DeviceGroup> moved;
    QList<DeviceGroup> staying;
    int insertAt = 0;
    for (int position = 0; position < count; ++position) {
        if (offsets.contains(position)) {
            moved.append(groups_.at(position));
        } else {
            staying.append(groups_.at(position));
            insertAt += position < destination ? 1 : 0;
        }
    }
    for (int k = 0; k < moved.size(); ++k)
        staying.insert(insertAt + k, moved.at(k));
    groups_ = staying;
    registerUndo(QStringLiteral("Reorder Groups"), [this, before] { restoreOrder(before); });
    writeAtomically(groups_);
}

void DeviceGroupStore::restoreOrder(const QList<QUuid> &ids)
{
    QList<QUuid> current;
    for (const DeviceGroup &group : groups_)
        current.append(group.id);
    QHash<QUuid, qsizetype> rank;
    for (qsizetype position = 0; position < ids.size(); ++position) {
        if (!rank.contains(ids.at(position)))
            rank.insert(ids.at(position), position);
    }
    const auto rankOf = [&rank](const DeviceGroup &group) {
        return rank.value(group.id, std::numeric_limits<qsizetype>::max());
    };
    std::stable_sort(groups_.begin(), groups_.end(),
                     [&rankOf](const DeviceGroup &a, const DeviceGroup &b) { return rankOf(a) < rankOf(b); });
    registerUndo(QStringLiteral("Reorder Groups"), [this, current] { restoreOrder(current); });
    writeAtomically(groups_);
}

void DeviceGroupStore::addMember(const QUuid &deviceID, const QUuid &groupID)
{
    const int at = indexOf(groupID);
    if (at < 0 || groups_.at(at).memberIDs.contains(deviceID))
        return;
    groups_[at].memberIDs.append(deviceID);
    registerUndo(QStringLiteral("Add to ") + groups_.at(at).name,
                 [this, deviceID, groupID] { removeMember(deviceID, groupID); });
    writeAtomically(groups_);
}

void DeviceGroupStore::removeMember(const QUuid &deviceID, const QUuid &groupID)
{
    const int at = indexOf(groupID);
    if (at < 0 || !groups_.at(at).memberIDs.contains(deviceID))
        return;
    const DeviceGroup before = groups_.at(at);
    const bool dissolves = before.memberIDs.size() < 3;
    groups_[at].memberIDs.removeAll(deviceID);
    groups_.removeIf(
        [&groupID](const DeviceGroup &group) { return group.id == groupID && group.memberIDs.size() < 2; });
    const QString name = QStringLiteral("Remove from ") + before.name;
    if (dissolves) {
        registerUndo(name, [this, before, at, name, deviceID, groupID] {
            putBack(before, at, name, [this, deviceID, groupID] { removeMember(deviceID, groupID); });
        });
    } else {
        registerUndo(name, [this, before] { save(before); });
    }
    writeAtomically(groups_);
}

void DeviceGroupStore::reorder(const QUuid &groupID, const QList<QUuid> &order)
{
    const int at = indexOf(groupID);
    if (at < 0)
        return;
    const QList<QUuid> previous = groups_.at(at).memberIDs;
    const bool permutation = order.size() == previous.size() &&
        QSet<QUuid>(order.begin(), order.end()) == QSet<QUuid>(previous.begin(), previous.end()) &&
        QSet<QUuid>(order.begin(), order.end()).size() == order.size();
    if (order == previous || !permutation)
        return;
    groups_[at].memberIDs = order;
    registerUndo(QStringLiteral("Reorder ") + groups_.at(at).name,
                 [this, groupID, previous] { reorder(groupID, previous); });
    writeAtomically(groups_);
}

void DeviceGroupStore::evict(const QUuid &deviceID, DeviceKind keepingKind)
{
    takeOut(deviceID, [keepingKind](const DeviceGroup &group) {
        const std::optional<DeviceKind> kind = DeviceKinds::fromRaw(group.kindRaw);
        return kind && *kind != keepingKind;
    });
}

void DeviceGroupStore::removeReferences(const QUuid &deviceID)
{
    takeOut(deviceID, [](const DeviceGroup &) { return true; });
}

void DeviceGroupStore::takeOut(const QUuid &deviceID, const std::function<bool(const DeviceGroup &)> &applies)
{
    bool changedAny = false;
    for (DeviceGroup &group : groups_) {
        if (group.memberIDs.contains(deviceID) && applies(group)) {
            group.memberIDs.removeAll(deviceID);
            changedAny = true;
        }
    }
    if (!changedAny)
        return;
    dropSmallGroups();
    writeAtomically(groups_);
}

QList<QUuid> DeviceGroupStore::migrateLegacyIfNeeded(const QList<RouterConnection> &connections)
{
    if (QFileInfo::exists(file_.path()))
        return {};
    QList<LegacyDeckGroup> legacy;
    QFile legacyFile(legacyPath_);
    if (legacyFile.open(QIODevice::ReadOnly)) {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(legacyFile.readAll(), &parseError);
        auto decoded = parseError.error == QJsonParseError::NoError
            ? decodeLegacy(document)
            : Json::Result<QList<LegacyDeckGroup>>(std::unexpected(parseError.errorString()));
        if (decoded)
            legacy = std::move(*decoded);
        else
            printLine(deviceGroupStoreName + QStringLiteral(": ") + QFileInfo(legacyPath_).fileName() +
                      QStringLiteral(" unreadable, left in place — ") + decoded.error());
    }
    QList<QUuid> legacyRows;
    QHash<QUuid, QString> rowNames;
    QSet<QUuid> deviceIDs;
    for (const RouterConnection &connection : connections) {
        deviceIDs.insert(connection.id);
        if (!isLegacyRow(connection))
            continue;
        legacyRows.append(connection.id);
        if (!rowNames.contains(connection.id))
            rowNames.insert(connection.id, connection.name);
    }
    QList<DeviceGroup> converted;
    QSet<QUuid> seenGroups;
    for (const LegacyDeckGroup &rack : legacy) {
        if (seenGroups.contains(rack.id))
            continue;
        seenGroups.insert(rack.id);
        QList<QUuid> members;
        for (const QUuid &deck : rack.deckIDs) {
            if (deviceIDs.contains(deck) && !members.contains(deck))
                members.append(deck);
        }
        if (members.size() < 2)
            continue;
        converted.append(
            DeviceGroup{rack.id, rowNames.value(rack.id, rack.name), QStringLiteral("deck"), members});
    }
    const bool verified = writeAtomically(converted) && [this, &converted] {
        QFile written(file_.path());
        if (!written.open(QIODevice::ReadOnly))
            return false;
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(written.readAll(), &parseError);
        const auto decoded = decodeGroups(document);
        return parseError.error == QJsonParseError::NoError && decoded && decoded->size() == converted.size();
    }();
    if (!verified) {
        printLine(deviceGroupStoreName +
                  QStringLiteral(": migration write could not be verified — nothing stripped"));
        return {};
    }
    setGroups(converted);
    return legacyRows;
}

bool DeviceGroupStore::writeAtomically(const QList<DeviceGroup> &groups)
{
    const auto written = file_.save(encodeGroups(groups));
    if (&groups == &groups_)
        Q_EMIT changed();
    if (!written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    return written.has_value();
}

void DeviceGroupStore::registerUndo(const QString &name, std::function<void()> action)
{
    if (suppressUndoRegistration || !undoManager_)
        return;
    undoManager_->registerUndo(this, std::move(action));
    undoManager_->setActionName(name);
}

int DeviceGroupStore::indexOf(const QUuid &id) const
{
    for (int at = 0; at < groups_.size(); ++at) {
        if (groups_.at(at).id == id)
            return at;
    }
    return -1;
}

bool DeviceGroupStore::dropSmallGroups()
{
    return groups_.removeIf([](const DeviceGroup &group) { return group.memberIDs.size() < 2; }) > 0;
}

#include "moc_DeviceGroupStore.cpp"
