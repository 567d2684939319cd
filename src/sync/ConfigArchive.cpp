#include "sync/ConfigArchive.h"

#include "core/Json.h"
#include "core/ServerPassword.h"
#include "core/TextRules.h"
#include "groups/ReferenceDate.h"
#include "sync/PeerFormReader.h"
#include "sync/PeerFormWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

using Failure = std::unexpected<QString>;

QString counted(int count, const QString &noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QJsonValue dateValue(const QDateTime &at, ConfigArchive::Dates dates)
{
    if (dates == ConfigArchive::Dates::text)
        return Json::dateText(at);
    return ReferenceDate::seconds(at);
}

std::optional<QDateTime> readDate(const QJsonValue &value, ConfigArchive::Dates dates)
{
    if (dates == ConfigArchive::Dates::text)
        return value.isString() ? Json::parseDate(value.toString()) : std::nullopt;
    return value.isDouble() ? ReferenceDate::date(value.toDouble()) : std::nullopt;
}

// A salvo's own record writes its date as text; between peers every date is a number.
QJsonObject salvoJson(const Salvo &salvo, ConfigArchive::Dates dates)
{
    QJsonObject object = salvo.toJson();
    if (dates == ConfigArchive::Dates::referenceSeconds && salvo.savedAt)
        object.insert(QLatin1StringView("savedAt"), ReferenceDate::seconds(*salvo.savedAt));
    return object;
}

std::expected<Salvo, QString> salvoFrom(QJsonObject object, ConfigArchive::Dates dates)
{
    const QLatin1StringView savedKey("savedAt");
    const QJsonValue saved = object.value(savedKey);
    if (dates == ConfigArchive::Dates::text || saved.isUndefined() || saved.isNull())
        return Salvo::fromJson(object);
    const std::optional<QDateTime> at = readDate(saved, dates);
    if (!at)
        return Failure(Json::wrongType(savedKey, QLatin1StringView("a date")));
    // The number is the date already: writing it out as text for the record to read again cost
    // more than the rest of the salvo.
    object.remove(savedKey);
    auto salvo = Salvo::fromJson(object);
    if (salvo)
        salvo->savedAt = *at;
    return salvo;
}

template <typename T, typename Decode>
std::expected<QList<T>, QString> listFrom(const QJsonValue &value, QLatin1StringView key, Decode decode)
{
    if (!value.isArray())
        return Failure(Json::wrongType(key, QLatin1StringView("an array")));
    QList<T> out;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return Failure(Json::wrongType(key, QLatin1StringView("an array of objects")));
        std::expected<T, QString> decoded = decode(element.toObject());
        if (!decoded)
            return Failure(decoded.error());
        out.append(std::move(*decoded));
    }
    return out;
}

// An object from device identifier text to one decoded value per device.
template <typename T, typename Decode>
std::expected<QMap<QString, T>, QString> mapFrom(const QJsonObject &object, QLatin1StringView key,
                                                 Decode decode)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return Failure(Json::missingKey(key));
    if (!value.isObject())
        return Failure(Json::wrongType(key, QLatin1StringView("an object")));
    QMap<QString, T> out;
    const QJsonObject entries = value.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        std::expected<T, QString> decoded = decode(it.value());
        if (!decoded)
            return Failure(decoded.error());
        out.insert(it.key(), std::move(*decoded));
    }
    return out;
}

template <typename T, typename Encode>
QJsonObject mapJson(const QMap<QString, T> &map, Encode encode)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), encode(it.value()));
    return object;
}

struct Decoder {
    const QJsonObject &object;
    ConfigArchive::Dates dates;
    // Labels read before, straight from the peer form's text; `object` then has none.
    const QMap<QString, PortLabels> *knownLabels = nullptr;
    // Salvos read the same way.
    const QMap<QString, QList<Salvo>> *knownSalvos = nullptr;

    std::expected<ConfigArchive, QString> run() const;
    std::expected<void, QString> header(ConfigArchive &archive) const;
    std::expected<void, QString> sections(ConfigArchive &archive) const;
};

std::expected<void, QString> Decoder::header(ConfigArchive &archive) const
{
    const auto version = Json::requiredInteger(object, QLatin1StringView("formatVersion"));
    if (!version)
        return Failure(version.error());
    const QLatin1StringView exportedAt("exportedAt");
    if (!object.contains(exportedAt))
        return Failure(Json::missingKey(exportedAt));
    const std::optional<QDateTime> at = readDate(object.value(exportedAt), dates);
    if (!at)
        return Failure(Json::wrongType(exportedAt, QLatin1StringView("a date")));
    const auto by = Json::requiredString(object, QLatin1StringView("exportedBy"));
    if (!by)
        return Failure(by.error());
    archive.formatVersion = *version;
    archive.exportedAt = *at;
    // Whoever wrote the file or sent the reply words this: a version is a few characters, and
    // it is kept and shown as a device's name is, within the same bound.
    archive.exportedBy = capDeviceText(*by);
    return {};
}

std::expected<void, QString> Decoder::sections(ConfigArchive &archive) const
{
    const QLatin1StringView routersKey("routers");
    if (!object.contains(routersKey))
        return Failure(Json::missingKey(routersKey));
    auto routers =
        listFrom<RouterConnection>(object.value(routersKey), routersKey, RouterConnection::fromJson);
    const QLatin1StringView panelsKey("panels");
    auto panels = mapFrom<QList<SubPanel>>(object, panelsKey, [&](const QJsonValue &value) {
        return listFrom<SubPanel>(value, panelsKey, SubPanel::fromJson);
    });
    const QLatin1StringView activeKey("activePanels");
    auto active =
        mapFrom<QUuid>(object, activeKey, [&](const QJsonValue &value) -> std::expected<QUuid, QString> {
            const QUuid id = value.isString() ? Json::parseUuid(value.toString()) : QUuid();
            if (id.isNull())
                return Failure(Json::wrongType(activeKey, QLatin1StringView("identifiers")));
            return id;
        });
    const QLatin1StringView salvosKey("salvos");
    auto salvos = knownSalvos ? std::expected<QMap<QString, QList<Salvo>>, QString>(*knownSalvos)
                              : mapFrom<QList<Salvo>>(object, salvosKey, [&](const QJsonValue &value) {
                                    return listFrom<Salvo>(value, salvosKey, [&](const QJsonObject &one) {
                                        return salvoFrom(one, dates);
                                    });
                                });
    const QLatin1StringView labelsKey("labels");
    auto labels = knownLabels
        ? std::expected<QMap<QString, PortLabels>, QString>(*knownLabels)
        : mapFrom<PortLabels>(
              object, labelsKey, [&](const QJsonValue &value) -> std::expected<PortLabels, QString> {
                  if (!value.isObject())
                      return Failure(Json::wrongType(labelsKey, QLatin1StringView("objects")));
                  return PortLabels::fromJson(value.toObject());
              });
    for (const QString *error : {routers ? nullptr : &routers.error(), panels ? nullptr : &panels.error(),
                                 active ? nullptr : &active.error(), salvos ? nullptr : &salvos.error(),
                                 labels ? nullptr : &labels.error()}) {
        if (error)
            return Failure(*error);
    }
    archive.routers = std::move(*routers);
    // An archive written elsewhere may carry a password in a server address; it never enters
    // this computer's device list.
    for (RouterConnection &router : archive.routers)
        router.transferServerURL = ServerPassword::lift(router.transferServerURL).text;
    archive.panels = std::move(*panels);
    archive.activePanels = std::move(*active);
    archive.salvos = std::move(*salvos);
    archive.labels = std::move(*labels);
    return {};
}

std::expected<ConfigArchive, QString> Decoder::run() const
{
    ConfigArchive archive;
    if (auto done = header(archive); !done)
        return Failure(done.error());
    if (auto done = sections(archive); !done)
        return Failure(done.error());
    const QLatin1StringView groupsKey("groups");
    const QJsonValue groups = object.value(groupsKey);
    if (groups.isUndefined() || groups.isNull())
        return archive;
    auto list = listFrom<DeviceGroup>(groups, groupsKey, [](const QJsonObject &one) {
        return std::expected<DeviceGroup, QString>(DeviceGroup::fromJson(one));
    });
    if (!list)
        return Failure(list.error());
    archive.groups = std::move(*list);
    return archive;
}

} // namespace

QString ConfigArchive::Summary::sentence() const
{
    QStringList parts;
    if (newRouters > 0)
        parts.append(counted(newRouters, QStringLiteral("new router")));
    if (updatedRouters > 0)
        parts.append(counted(updatedRouters, QStringLiteral("existing router")) + QStringLiteral(" updated"));
    if (panels > 0)
        parts.append(counted(panels, QStringLiteral("virtual panel")));
    if (presets > 0)
        parts.append(counted(presets, QStringLiteral("preset")));
    if (labelRouters > 0)
        parts.append(QStringLiteral("labels for ") + counted(labelRouters, QStringLiteral("router")));
    if (groups > 0)
        parts.append(counted(groups, QStringLiteral("device group")));
    if (parts.isEmpty())
        return QStringLiteral("This file has nothing new for this computer.");
    return QStringLiteral("Adds ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

std::expected<ConfigArchive, QString> ConfigArchive::fromJson(const QJsonObject &object, Dates dates)
{
    return Decoder{object, dates}.run();
}

QJsonObject ConfigArchive::toJson(Dates dates) const
{
    QJsonObject object;
    object.insert(QLatin1StringView("formatVersion"), formatVersion);
    object.insert(QLatin1StringView("exportedAt"), dateValue(exportedAt, dates));
    object.insert(QLatin1StringView("exportedBy"), exportedBy);
    QJsonArray routerList;
    for (const RouterConnection &router : routers)
        routerList.append(router.toJson());
    object.insert(QLatin1StringView("routers"), routerList);
    object.insert(QLatin1StringView("panels"), mapJson(panels, [](const QList<SubPanel> &list) {
                      QJsonArray array;
                      for (const SubPanel &panel : list)
                          array.append(panel.toJson());
                      return array;
                  }));
    object.insert(QLatin1StringView("activePanels"),
                  mapJson(activePanels, [](const QUuid &id) { return Json::uuidText(id); }));
    object.insert(QLatin1StringView("salvos"), mapJson(salvos, [dates](const QList<Salvo> &list) {
                      QJsonArray array;
                      for (const Salvo &salvo : list)
                          array.append(salvoJson(salvo, dates));
                      return array;
                  }));
    object.insert(QLatin1StringView("labels"),
                  mapJson(labels, [](const PortLabels &l) { return l.toJson(); }));
    if (groups) {
        QJsonArray array;
        for (const DeviceGroup &group : *groups)
            array.append(group.toJson());
        object.insert(QLatin1StringView("groups"), array);
    }
    return object;
}

QByteArray ConfigArchive::peerBytes() const
{
    return PeerFormWriter().write(*this);
}

std::expected<ConfigArchive, QString> ConfigArchive::fromPeerBytes(const QByteArray &bytes)
{
    const std::optional<PeerFormReader::Parts> parts = PeerFormReader::read(bytes);
    if (!parts)
        return Failure(QStringLiteral("The reply is not a JSON object."));
    return Decoder{parts->rest, Dates::referenceSeconds, parts->labels ? &*parts->labels : nullptr,
                   parts->salvos ? &*parts->salvos : nullptr}
        .run();
}
