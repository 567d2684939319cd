#include "diagnostics/DiagnosticSection.h"

#include <QJsonArray>

namespace {

QJsonObject itemJson(const DiagnosticSection::Item &item)
{
    return {{QStringLiteral("key"), item.key}, {QStringLiteral("value"), item.value}};
}

QJsonObject entryJson(const DiagnosticSection::Entry &entry)
{
    QJsonObject object{
        {QStringLiteral("at"), Json::dateText(entry.at)},
        {QStringLiteral("level"), entry.level},
        {QStringLiteral("subsystem"), entry.subsystem},
        {QStringLiteral("message"), entry.message},
    };
    if (entry.correlationID)
        object.insert(QStringLiteral("correlation_id"), *entry.correlationID);
    return object;
}

template <typename T, typename Read>
Json::Result<std::optional<QList<T>>> optionalList(const QJsonObject &object, QLatin1StringView key,
                                                   Read read)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("array")));
    QList<T> list;
    for (const QJsonValue &element : value.toArray()) {
        auto item = read(element.toObject());
        if (!item)
            return std::unexpected(item.error());
        list.append(*item);
    }
    return list;
}

Json::Result<DiagnosticSection::Item> readItem(const QJsonObject &object)
{
    const auto key = Json::requiredString(object, QLatin1StringView("key"));
    const auto value = Json::requiredString(object, QLatin1StringView("value"));
    if (!key)
        return std::unexpected(key.error());
    if (!value)
        return std::unexpected(value.error());
    return DiagnosticSection::Item{*key, *value};
}

Json::Result<DiagnosticSection::Entry> readEntry(const QJsonObject &object)
{
    DiagnosticSection::Entry entry;
    const auto at = Json::requiredDate(object, QLatin1StringView("at"));
    if (!at)
        return std::unexpected(at.error());
    entry.at = *at;
    const std::pair<QLatin1StringView, QString *> texts[] = {
        {QLatin1StringView("level"), &entry.level},
        {QLatin1StringView("subsystem"), &entry.subsystem},
        {QLatin1StringView("message"), &entry.message},
    };
    for (const auto &[key, field] : texts) {
        const auto value = Json::requiredString(object, key);
        if (!value)
            return std::unexpected(value.error());
        *field = *value;
    }
    const auto correlation = Json::optionalString(object, QLatin1StringView("correlation_id"));
    if (!correlation)
        return std::unexpected(correlation.error());
    entry.correlationID = *correlation;
    return entry;
}

} // namespace

QJsonObject DiagnosticSection::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("purpose"), purpose},
    };
    if (items) {
        QJsonArray array;
        for (const Item &item : *items)
            array.append(itemJson(item));
        object.insert(QStringLiteral("items"), array);
    }
    if (entries) {
        QJsonArray array;
        for (const Entry &entry : *entries)
            array.append(entryJson(entry));
        object.insert(QStringLiteral("entries"), array);
    }
    if (note)
        object.insert(QStringLiteral("note"), *note);
    return object;
}

Json::Result<DiagnosticSection> DiagnosticSection::fromJson(const QJsonObject &object)
{
    DiagnosticSection section;
    const std::pair<QLatin1StringView, QString *> texts[] = {
        {QLatin1StringView("id"), &section.id},
        {QLatin1StringView("title"), &section.title},
        {QLatin1StringView("purpose"), &section.purpose},
    };
    for (const auto &[key, field] : texts) {
        const auto value = Json::requiredString(object, key);
        if (!value)
            return std::unexpected(value.error());
        *field = *value;
    }
    auto items = optionalList<Item>(object, QLatin1StringView("items"), readItem);
    if (!items)
        return std::unexpected(items.error());
    auto entries = optionalList<Entry>(object, QLatin1StringView("entries"), readEntry);
    if (!entries)
        return std::unexpected(entries.error());
    const auto note = Json::optionalString(object, QLatin1StringView("note"));
    if (!note)
        return std::unexpected(note.error());
    section.items = *items;
    section.entries = *entries;
    section.note = *note;
    return section;
}
