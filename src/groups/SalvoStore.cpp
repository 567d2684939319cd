#include "groups/SalvoStore.h"

#include "core/ViewReads.h"

#include "core/StoreLocation.h"
#include "groups/SalvoFileReader.h"
#include "groups/SalvoFileWriter.h"

#include <algorithm>

namespace {

const QString salvoStoreName = QStringLiteral("SalvoStore");

}

SalvoStore::SalvoStore(QObject *parent)
    : SalvoStore(StoreLocation::file(QStringLiteral("salvos.json")), parent)
{ }

SalvoStore::SalvoStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(salvoStoreName, path)
{
    byConnection_ = load(file_).value_or(Map{});
}

std::optional<SalvoStore::Map> SalvoStore::load(const JsonStoreFile &file)
{
    JsonStoreFile::Loaded<Map> loaded = file.loadBytes<Map>(SalvoFileReader::read);
    if (loaded.status == JsonStoreFile::Status::missing)
        return std::nullopt;
    return std::move(loaded.value);
}

QList<Salvo> SalvoStore::salvos(const QUuid &connection) const
{
    ViewReads::note(ViewRead::Fact::salvos, connection);
    return byConnection_.value(Json::uuidText(connection));
}

void SalvoStore::add(const Salvo &salvo, const QUuid &connection)
{
    QList<Salvo> &list = byConnection_[Json::uuidText(connection)];
    const auto same = std::find_if(list.begin(), list.end(), [&salvo](const Salvo &stored) {
        return stored.name == salvo.name && stored.panelID == salvo.panelID;
    });
    if (same == list.end()) {
        list.append(salvo);
    } else {
        same->routes = salvo.routes;
        same->savedAt = salvo.savedAt;
    }
    save();
}

void SalvoStore::update(const QUuid &salvoID, const QList<Route> &routes,
                        const std::optional<QDateTime> &savedAt, const QUuid &connection)
{
    Salvo *salvo = find(salvoID, connection);
    if (!salvo)
        return;
    salvo->routes = routes;
    salvo->savedAt = savedAt;
    save();
}

void SalvoStore::rename(const QUuid &salvoID, const QString &name, const QUuid &connection)
{
    Salvo *salvo = find(salvoID, connection);
    if (!salvo)
        return;
    salvo->name = name;
    save();
}

void SalvoStore::remove(const QUuid &salvoID, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    const auto entry = byConnection_.find(key);
    if (entry != byConnection_.end()) {
        entry->removeIf([&salvoID](const Salvo &salvo) { return salvo.id == salvoID; });
        dropIfEmpty(key);
    }
    save();
}

void SalvoStore::removeAll(const QUuid &panelID, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    const auto entry = byConnection_.find(key);
    if (entry != byConnection_.end()) {
        entry->removeIf([&panelID](const Salvo &salvo) { return salvo.panelID == panelID; });
        dropIfEmpty(key);
    }
    save();
}

void SalvoStore::clear(const QUuid &connection)
{
    byConnection_.remove(Json::uuidText(connection));
    save();
}

int SalvoStore::importAll(const Map &entries)
{
    int count = 0;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        QList<Salvo> &list = byConnection_[entry.key()];
        for (const Salvo &incoming : entry.value()) {
            const auto same = std::find_if(list.begin(), list.end(), [&incoming](const Salvo &stored) {
                return stored.id == incoming.id;
            });
            if (same == list.end())
                list.append(incoming);
            else
                *same = incoming;
            ++count;
        }
    }
    save();
    return count;
}

Salvo *SalvoStore::find(const QUuid &salvoID, const QUuid &connection)
{
    const auto entry = byConnection_.find(Json::uuidText(connection));
    if (entry == byConnection_.end())
        return nullptr;
    const auto salvo = std::find_if(entry->begin(), entry->end(),
                                    [&salvoID](const Salvo &stored) { return stored.id == salvoID; });
    return salvo == entry->end() ? nullptr : &*salvo;
}

void SalvoStore::dropIfEmpty(const QString &key)
{
    const auto entry = byConnection_.find(key);
    if (entry != byConnection_.end() && entry->isEmpty())
        byConnection_.erase(entry);
}

void SalvoStore::save()
{
    if (auto written = file_.saveStream(
            [this](QIODevice &device) { return SalvoFileWriter::write(byConnection_, device); });
        !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    Q_EMIT changed();
}

#include "moc_SalvoStore.cpp"
