#include "reports/OutboxItem.h"

#include "core/JsonFields.h"

#include <QJsonObject>
#include <QRegularExpression>

QString OutboxItem::stateText(const QDateTime &now) const
{
    switch (state) {
    case State::queued:
        if (nextAttempt && *nextAttempt > now && lastProblem)
            return QStringLiteral("Waiting to send — ") + *lastProblem;
        return QStringLiteral("Waiting to send");
    case State::sending:
        return QStringLiteral("Sending…");
    case State::sent:
        return serverID ? QStringLiteral("Received as ") + *serverID : QStringLiteral("Received");
    case State::failed:
        return lastProblem ? QStringLiteral("Not accepted: ") + *lastProblem : QStringLiteral("Not accepted");
    case State::cancelled:
        return QStringLiteral("Cancelled");
    case State::expired:
        return QStringLiteral("Not sent: it waited two weeks without a connection");
    }
    return {};
}

bool OutboxItem::isSafeID(const QString &id)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return form.match(id).hasMatch();
}

QJsonArray OutboxItem::encode(const QList<OutboxItem> &items)
{
    QJsonArray array;
    for (const OutboxItem &item : items) {
        QJsonObject o;
        o.insert(u"id", item.id);
        o.insert(u"kind", reportKindNames.rawValue(item.kind));
        o.insert(u"summary", item.summary);
        o.insert(u"created", Json::dateText(item.created));
        o.insert(u"state", outboxStateNames.rawValue(item.state));
        o.insert(u"attempts", item.attempts);
        if (item.nextAttempt)
            o.insert(u"nextAttempt", Json::dateText(*item.nextAttempt));
        if (item.notBefore)
            o.insert(u"notBefore", Json::dateText(*item.notBefore));
        if (item.serverID)
            o.insert(u"serverID", *item.serverID);
        if (item.lastProblem)
            o.insert(u"lastProblem", *item.lastProblem);
        o.insert(u"refused", QJsonArray::fromStringList(item.refused));
        o.insert(u"attachmentCount", item.attachmentCount);
        o.insert(u"hasDiagnostics", item.hasDiagnostics);
        if (item.sentAt)
            o.insert(u"sentAt", Json::dateText(*item.sentAt));
        array.append(o);
    }
    return array;
}

namespace {

Json::Result<QStringList> strings(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue value = o.value(key);
    if (!value.isArray())
        return std::unexpected(value.isUndefined() ? Json::missingKey(key)
                                                   : Json::wrongType(key, QLatin1StringView("a list")));
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isString())
            return std::unexpected(Json::wrongType(key, QLatin1StringView("a list of texts")));
        list.append(entry.toString());
    }
    return list;
}

Json::Result<OutboxItem> decodeItem(const QJsonObject &o)
{
    const auto key = [](const char *name) { return QLatin1StringView(name); };
    Json::Fields read;
    OutboxItem item;
    item.id = read(Json::requiredString(o, key("id")));
    if (read && !OutboxItem::isSafeID(item.id))
        read.fail(Json::wrongType(key("id"), key("a report identifier")));
    item.kind = read(reportKindNames.fromRaw(read(Json::requiredString(o, key("kind")))), key("kind"),
                     key("a report kind"));
    item.summary = read(Json::requiredString(o, key("summary")));
    item.created = read(Json::requiredDate(o, key("created")));
    item.state = read(outboxStateNames.fromRaw(read(Json::requiredString(o, key("state")))), key("state"),
                      key("an outbox state"));
    item.attempts = read(Json::requiredInteger(o, key("attempts")));
    item.nextAttempt = read(Json::optionalDate(o, key("nextAttempt")));
    item.notBefore = read(Json::optionalDate(o, key("notBefore")));
    item.serverID = read(Json::optionalString(o, key("serverID")));
    item.lastProblem = read(Json::optionalString(o, key("lastProblem")));
    item.refused = read(strings(o, key("refused")));
    item.attachmentCount = read(Json::requiredInteger(o, key("attachmentCount")));
    item.hasDiagnostics = read(Json::requiredBool(o, key("hasDiagnostics")));
    item.sentAt = read(Json::optionalDate(o, key("sentAt")));
    if (!read)
        return read.failure();
    return item;
}

} // namespace

Json::Result<QList<OutboxItem>> OutboxItem::decode(const QJsonArray &array)
{
    QList<OutboxItem> items;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            return std::unexpected(QStringLiteral("An outbox entry is not an object."));
        auto item = decodeItem(value.toObject());
        if (!item)
            return std::unexpected(item.error());
        items.append(*std::move(item));
    }
    return items;
}
