#include "links/LinkStore.h"

#include "core/StoreLocation.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

LinkStore::LinkStore(QObject *parent)
    : LinkStore(StoreLocation::file(QStringLiteral("links.json")), parent)
{ }

LinkStore::LinkStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(QStringLiteral("LinkStore"), path)
{
    links_ = file_.load<QList<DeviceLink>>(decode).value;
}

Json::Result<QList<DeviceLink>> LinkStore::decode(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The file does not hold a list of links."));
    const QJsonArray array = document.array();
    QList<DeviceLink> links;
    links.reserve(array.size());
    for (const QJsonValue &element : array) {
        Json::Result<DeviceLink> link = DeviceLink::fromJson(element);
        if (!link)
            return std::unexpected(
                QStringLiteral("Link %1 is unreadable: %2").arg(links.size() + 1).arg(link.error()));
        links.append(std::move(*link));
    }
    return links;
}

QJsonDocument LinkStore::encode(const QList<DeviceLink> &links)
{
    QJsonArray array;
    for (const DeviceLink &link : links)
        array.append(link.toJson());
    return QJsonDocument(array);
}

void LinkStore::setLinks(const QList<DeviceLink> &links)
{
    if (links == links_)
        return;
    links_ = links;
    Q_EMIT changed();
}

void LinkStore::save(const DeviceLink &link)
{
    const auto same = std::find_if(links_.begin(), links_.end(),
                                   [&link](const DeviceLink &stored) { return stored.id == link.id; });
    if (same == links_.end())
        links_.append(link);
    else
        *same = link;
    saveTurns_.insert(link.id, ++lastTurn_);
    Q_EMIT changed();
    persist();
}

std::optional<quint64> LinkStore::saveTurn(const QUuid &id) const
{
    const auto found = saveTurns_.constFind(id);
    if (found == saveTurns_.constEnd())
        return std::nullopt;
    return *found;
}

void LinkStore::remove(const QUuid &id)
{
    links_.removeIf([&id](const DeviceLink &link) { return link.id == id; });
    Q_EMIT changed();
    persist();
}

void LinkStore::removeReferences(const QUuid &deviceID)
{
    links_.removeIf([&deviceID](const DeviceLink &link) {
        return DeviceLink::triggerDevice(link.trigger) == deviceID ||
            DeviceLink::actionTarget(link.action) == deviceID;
    });
    Q_EMIT changed();
    persist();
}

void LinkStore::persist()
{
    if (auto written = file_.save(encode(links_)); !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
}

#include "moc_LinkStore.cpp"
