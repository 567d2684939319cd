#include "core/SubPanel.h"

#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

#include <QJsonArray>

namespace {

// A list of whole numbers; any other element makes the whole list fail.
Json::Result<QList<int>> requiredIndexes(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::unexpected(Json::missingKey(key));
    const QString wrong = Json::wrongType(key, QLatin1StringView("a list of whole numbers"));
    if (!value.isArray())
        return std::unexpected(wrong);
    const QJsonArray array = value.toArray();
    QList<int> indexes;
    indexes.reserve(array.size());
    for (const QJsonValue &element : array) {
        const auto index = Json::int32(element);
        if (!index)
            return std::unexpected(wrong);
        indexes.append(*index);
    }
    return indexes;
}

QJsonArray numbers(const QList<int> &values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

} // namespace

Json::Result<SubPanel> SubPanel::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto sourceIndices = fields(requiredIndexes(object, QLatin1StringView("sourceIndices")));
    const auto destinationIndices = fields(requiredIndexes(object, QLatin1StringView("destinationIndices")));
    if (!fields)
        return fields.failure();
    return SubPanel{id, name, sourceIndices, destinationIndices};
}

QJsonObject SubPanel::toJson() const
{
    return QJsonObject{
        {QLatin1StringView("id"), Json::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("sourceIndices"), numbers(sourceIndices)},
        {QLatin1StringView("destinationIndices"), numbers(destinationIndices)},
    };
}

size_t qHash(const SubPanel &panel, size_t seed) noexcept
{
    return qHashMulti(seed, panel.id, panel.name, panel.sourceIndices, panel.destinationIndices);
}
