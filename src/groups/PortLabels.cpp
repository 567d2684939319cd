#include "groups/PortLabels.h"

#include "core/JsonFields.h"

namespace {

Json::Result<QMap<QString, QString>> readSide(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::unexpected(Json::missingKey(key));
    if (!value.isObject())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of labels")));
    const QJsonObject side = value.toObject();
    QMap<QString, QString> labels;
    for (auto member = side.begin(); member != side.end(); ++member) {
        if (!member.value().isString())
            return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of labels")));
        // The object's keys come sorted, so each label goes in at the end.
        labels.insert(labels.cend(), member.key(), member.value().toString());
    }
    return labels;
}

QJsonObject writeSide(const QMap<QString, QString> &labels)
{
    QJsonObject side;
    for (auto label = labels.begin(); label != labels.end(); ++label)
        side.insert(label.key(), label.value());
    return side;
}

std::optional<QString> lookUp(const QMap<QString, QString> &labels, qint64 index)
{
    const auto found = labels.constFind(QString::number(index));
    if (found == labels.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<QString> PortLabels::source(qint64 index) const
{
    return lookUp(sources, index);
}

std::optional<QString> PortLabels::destination(qint64 index) const
{
    return lookUp(destinations, index);
}

Json::Result<PortLabels> PortLabels::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    auto sources = fields(readSide(object, QLatin1StringView("sources")));
    auto destinations = fields(readSide(object, QLatin1StringView("destinations")));
    if (!fields)
        return fields.failure();
    return PortLabels{std::move(sources), std::move(destinations)};
}

QJsonObject PortLabels::toJson() const
{
    return QJsonObject{
        {QLatin1StringView("sources"), writeSide(sources)},
        {QLatin1StringView("destinations"), writeSide(destinations)},
    };
}
