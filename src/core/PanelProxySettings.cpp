#include "core/PanelProxySettings.h"

#include "core/JsonFields.h"
#include "core/PanelIdentity.h"
#include "core/TextRules.h"

#include "core/HashCombine.h"
#include "core/JsonNumbers.h"

#include <QJsonArray>

Json::Result<PanelProxySettings::PanelName> PanelProxySettings::PanelName::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto address = fields(Json::requiredString(object, QLatin1StringView("address")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    if (!fields)
        return fields.failure();
    return PanelName{id, address, name};
}

QJsonObject PanelProxySettings::PanelName::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("address"), address},
        {QStringLiteral("name"), name},
    };
}

namespace {

// One unreadable row empties the whole list rather than silently dropping that row alone.
QList<PanelProxySettings::PanelName> readNames(const QJsonValue &value)
{
    QList<PanelProxySettings::PanelName> names;
    if (!value.isArray())
        return names;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return {};
        const auto name = PanelProxySettings::PanelName::fromJson(element.toObject());
        if (!name)
            return {};
        names.append(*name);
    }
    return names;
}

} // namespace

PanelProxySettings PanelProxySettings::fromJson(const QJsonObject &object)
{
    PanelProxySettings settings;
    const QJsonValue enabled = object.value(QLatin1StringView("enabled"));
    settings.enabled = enabled.isBool() && enabled.toBool();
    const QJsonValue listenHost = object.value(QLatin1StringView("listenHost"));
    if (listenHost.isString())
        settings.listenHost = listenHost.toString();
    const auto listenPort = Json::int32(object.value(QLatin1StringView("listenPort")));
    if (listenPort && *listenPort >= 1 && *listenPort <= 65535)
        settings.listenPort = *listenPort;
    settings.names = readNames(object.value(QLatin1StringView("names")));
    return settings;
}

QHash<QString, QString> PanelProxySettings::nameTable() const
{
    QHash<QString, QString> table;
    for (const PanelName &row : names) {
        const QString address = trimSpacesAndTabs(row.address);
        const QString label = PanelIdentity::sanitized(row.name);
        if (!address.isEmpty() && !label.isEmpty())
            table.insert(address, label);
    }
    return table;
}

QJsonObject PanelProxySettings::toJson() const
{
    QJsonArray rows;
    for (const PanelName &name : names)
        rows.append(name.toJson());
    return QJsonObject{
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("listenHost"), listenHost},
        {QStringLiteral("listenPort"), listenPort},
        {QStringLiteral("names"), rows},
    };
}

size_t qHash(const PanelProxySettings::PanelName &name, size_t seed) noexcept
{
    return HashCombine(seed).add(name.id).add(name.address).add(name.name).value();
}

size_t qHash(const PanelProxySettings &settings, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(settings.enabled)
        .add(settings.listenHost)
        .add(settings.listenPort)
        .add(settings.names)
        .value();
}
