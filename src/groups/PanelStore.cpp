#include "groups/PanelStore.h"

#include "core/ViewReads.h"

#include "core/JsonFields.h"
#include "core/StoreLocation.h"
#include "groups/StoreMaps.h"

#include <algorithm>

namespace {

const QString panelStoreName = QStringLiteral("PanelStore");

QList<int> cleaned(QList<int> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

Json::Result<PanelStore::ActiveMap> decodeActive(const QJsonValue &value)
{
    if (!value.isObject())
        return std::unexpected(QStringLiteral("The \"active\" member is not an object of panel ids."));
    const QJsonObject object = value.toObject();
    PanelStore::ActiveMap active;
    for (auto member = object.begin(); member != object.end(); ++member) {
        const QUuid id = member.value().isString() ? Json::parseUuid(member.value().toString()) : QUuid();
        if (id.isNull())
            return std::unexpected(
                QStringLiteral("The active panel of \"%1\" is no identifier.").arg(member.key()));
        active.insert(member.key(), id);
    }
    return active;
}

template <typename T>
void upsertInto(QList<T> &list, const T &element)
{
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&element](const T &stored) { return stored.id == element.id; });
    if (same == list.end())
        list.append(element);
    else
        *same = element;
}

} // namespace

PanelStore::PanelStore(QObject *parent)
    : PanelStore(StoreLocation::file(QStringLiteral("panels.json")), parent)
{ }

PanelStore::PanelStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(panelStoreName, path)
{
    auto loaded = file_.load<std::pair<PanelMap, ActiveMap>>(decode);
    panels_ = std::move(loaded.value.first);
    active_ = std::move(loaded.value.second);
}

Json::Result<std::pair<PanelStore::PanelMap, PanelStore::ActiveMap>> PanelStore::decode(
    const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object."));
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1StringView("panels")))
        return std::unexpected(Json::missingKey(QLatin1StringView("panels")));
    if (!object.contains(QLatin1StringView("active")))
        return std::unexpected(Json::missingKey(QLatin1StringView("active")));
    Json::Fields fields;
    auto panels = fields(
        StoreMaps::decodeObject<SubPanel>(object.value(QLatin1StringView("panels")), SubPanel::fromJson));
    auto active = fields(decodeActive(object.value(QLatin1StringView("active"))));
    if (!fields)
        return fields.failure();
    return std::pair{std::move(panels), std::move(active)};
}

QList<SubPanel> PanelStore::panels(const QUuid &connection) const
{
    ViewReads::note(ViewRead::Fact::panels, connection);
    QList<SubPanel> list = panels_.value(Json::uuidText(connection));
    for (SubPanel &panel : list) {
        panel.sourceIndices = cleaned(panel.sourceIndices);
        panel.destinationIndices = cleaned(panel.destinationIndices);
    }
    return list;
}

std::optional<QUuid> PanelStore::activeID(const QUuid &connection) const
{
    ViewReads::note(ViewRead::Fact::panels, connection);
    const auto found = active_.constFind(Json::uuidText(connection));
    if (found == active_.constEnd())
        return std::nullopt;
    return *found;
}

void PanelStore::upsert(const SubPanel &panel, const QUuid &connection)
{
    upsertInto(panels_[Json::uuidText(connection)], panel);
    save();
}

void PanelStore::remove(const QUuid &panelID, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    const auto entry = panels_.find(key);
    if (entry != panels_.end()) {
        entry->removeIf([&panelID](const SubPanel &panel) { return panel.id == panelID; });
        if (entry->isEmpty())
            panels_.erase(entry);
    }
    const auto mark = active_.find(key);
    if (mark != active_.end() && *mark == panelID)
        active_.erase(mark);
    save();
}

void PanelStore::setActiveID(const std::optional<QUuid> &panelID, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    if (panelID)
        active_.insert(key, *panelID);
    else
        active_.remove(key);
    save();
}

void PanelStore::move(const QSet<int> &offsets, int destination, const QUuid &connection)
{
    const auto entry = panels_.find(Json::uuidText(connection));
    if (entry != panels_.end()) {
        QList<SubPanel> moved;
        QList<SubPanel> staying;
        int insertAt = 0;
        for (int position = 0; position < entry->size(); ++position) {
            if (offsets.contains(position)) {
                moved.append(entry->at(position));
            } else {
                staying.append(entry->at(position));
                if (position < destination)
                    ++insertAt;
            }
        }
        for (int k = 0; k < moved.size(); ++k)
            staying.insert(insertAt + k, moved.at(k));
        *entry = staying;
    }
    save();
}

void PanelStore::clear(const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    panels_.remove(key);
    active_.remove(key);
    save();
}

int PanelStore::importAll(const PanelMap &incomingPanels, const ActiveMap &incomingActive)
{
    int count = 0;
    for (auto entry = incomingPanels.begin(); entry != incomingPanels.end(); ++entry) {
        QList<SubPanel> &list = panels_[entry.key()];
        for (const SubPanel &panel : entry.value()) {
            upsertInto(list, panel);
            ++count;
        }
    }
    for (auto mark = incomingActive.begin(); mark != incomingActive.end(); ++mark) {
        if (!active_.contains(mark.key()))
            active_.insert(mark.key(), mark.value());
    }
    save();
    return count;
}

void PanelStore::save()
{
    const QJsonObject object{
        {QLatin1StringView("panels"),
         StoreMaps::encodeObject(panels_, [](const SubPanel &p) { return p.toJson(); })},
        {QLatin1StringView("active"),
         [this] {
             QJsonObject active;
             for (auto mark = active_.begin(); mark != active_.end(); ++mark)
                 active.insert(mark.key(), Json::uuidText(mark.value()));
             return active;
         }()},
    };
    if (auto written = file_.save(QJsonDocument(object)); !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    Q_EMIT changed();
}

#include "moc_PanelStore.cpp"
