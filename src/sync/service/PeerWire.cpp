#include "sync/service/PeerWire.h"

#include "core/Json.h"
#include "core/RouterConnection.h"
#include "core/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>

namespace {

std::optional<QJsonObject> objectOf(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<qint64> integer(const QJsonObject &object, const char *key)
{
    const auto value = Json::requiredInteger(object, QLatin1StringView(key));
    return value ? std::optional(*value) : std::nullopt;
}

std::optional<PeerWire::RouterIdentity> identityFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto address = Json::requiredString(object, QLatin1StringView("address"));
    const auto hardware = Json::optionalString(object, QLatin1StringView("hardwareID"));
    if (!address || !hardware)
        return std::nullopt;
    return PeerWire::RouterIdentity{*hardware, *address};
}

std::optional<PeerWire::WhoItem> itemFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto router = identityFrom(object.value(QLatin1StringView("router")));
    const auto level = integer(object, "level");
    const auto destination = integer(object, "destination");
    const auto source = integer(object, "source");
    if (!router || !level || !destination || !source)
        return std::nullopt;
    return PeerWire::WhoItem{*router, *level, *destination, *source};
}

QJsonObject itemJson(const PeerWire::WhoItem &item)
{
    QJsonObject router{{QStringLiteral("address"), item.router.address}};
    if (item.router.hardwareID)
        router.insert(QStringLiteral("hardwareID"), *item.router.hardwareID);
    return {{QStringLiteral("router"), router},
            {QStringLiteral("level"), item.level},
            {QStringLiteral("destination"), item.destination},
            {QStringLiteral("source"), item.source}};
}

bool taken(const PeerWire::WhoItem &item, const QList<const PeerWire::JournalEntry *> &fresh)
{
    // The numbers first: they rule out nearly every entry before the router is compared.
    return std::any_of(fresh.begin(), fresh.end(), [&](const PeerWire::JournalEntry *entry) {
        return entry->item.destination == item.destination && entry->item.source == item.source &&
            entry->item.level == item.level && entry->item.router.sameRouter(item.router);
    });
}

bool isPrefixOfWho(const QByteArray &buffer)
{
    return QByteArrayView("WHO\n").startsWith(buffer);
}

// True while more bytes could still make the text one of the bare verbs: white space so far, or
// white space and the beginning of "OFFER" or "FETCH". A verb split across reads then reads the
// same as one that came whole.
bool mayBecomeVerb(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(text).sliced(start);
    if (rest.isEmpty())
        return true;
    if (rest.back().isSpace())
        return false;
    return QStringView(u"OFFER").startsWith(rest) || QStringView(u"FETCH").startsWith(rest);
}

} // namespace

PeerWire::RouterIdentity PeerWire::RouterIdentity::of(const RouterConnection &device)
{
    const QString host = trimSpacesAndTabs(device.host);
    return {device.hardwareID, host.toLower() + QLatin1Char(':') + QString::number(device.port)};
}

bool PeerWire::RouterIdentity::sameRouter(const RouterIdentity &other) const
{
    if (hardwareID && other.hardwareID)
        return *hardwareID == *other.hardwareID;
    return address == other.address;
}

QByteArray PeerWire::WhoQuestion::toJson() const
{
    QJsonArray list;
    for (const WhoItem &item : items)
        list.append(itemJson(item));
    return compact({{QStringLiteral("wireVersion"), wireVersion}, {QStringLiteral("items"), list}});
}

std::optional<PeerWire::WhoQuestion> PeerWire::WhoQuestion::fromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = objectOf(bytes);
    if (!object)
        return std::nullopt;
    const auto version = integer(*object, "wireVersion");
    const QJsonValue items = object->value(QLatin1StringView("items"));
    if (!version || !items.isArray())
        return std::nullopt;
    WhoQuestion question{*version, {}};
    for (const QJsonValue &value : items.toArray()) {
        const std::optional<WhoItem> item = itemFrom(value);
        if (!item)
            return std::nullopt;
        question.items.append(*item);
    }
    return question;
}

QByteArray PeerWire::WhoAnswer::toJson() const
{
    QJsonArray list;
    for (bool one : mine)
        list.append(one);
    return compact({{QStringLiteral("wireVersion"), wireVersion}, {QStringLiteral("mine"), list}});
}

std::optional<PeerWire::WhoAnswer> PeerWire::WhoAnswer::fromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = objectOf(bytes);
    if (!object)
        return std::nullopt;
    const auto version = integer(*object, "wireVersion");
    const QJsonValue mine = object->value(QLatin1StringView("mine"));
    if (!version || !mine.isArray())
        return std::nullopt;
    WhoAnswer answer{*version, {}};
    for (const QJsonValue &value : mine.toArray()) {
        if (!value.isBool())
            return std::nullopt;
        answer.mine.append(value.toBool());
    }
    return answer;
}

QByteArray PeerWire::Offer::toJson() const
{
    const QJsonObject counted{{QStringLiteral("devices"), counts.devices},
                              {QStringLiteral("groups"), counts.groups},
                              {QStringLiteral("panels"), counts.panels},
                              {QStringLiteral("salvos"), counts.salvos},
                              {QStringLiteral("labels"), counts.labels}};
    return compact({{QStringLiteral("wireVersion"), wireVersion},
                    {QStringLiteral("machineName"), machineName},
                    {QStringLiteral("appVersion"), appVersion},
                    {QStringLiteral("counts"), counted}});
}

std::optional<PeerWire::Offer> PeerWire::Offer::fromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = objectOf(bytes);
    if (!object)
        return std::nullopt;
    const auto version = integer(*object, "wireVersion");
    const auto machine = Json::requiredString(*object, QLatin1StringView("machineName"));
    const auto app = Json::requiredString(*object, QLatin1StringView("appVersion"));
    const QJsonObject counts = object->value(QLatin1StringView("counts")).toObject();
    const auto devices = integer(counts, "devices");
    const auto groups = integer(counts, "groups");
    const auto panels = integer(counts, "panels");
    const auto salvos = integer(counts, "salvos");
    const auto labels = integer(counts, "labels");
    if (!version || !machine || !app || !devices || !groups || !panels || !salvos || !labels)
        return std::nullopt;
    return Offer{*version, *machine, *app, {*devices, *groups, *panels, *salvos, *labels}};
}

std::optional<PeerWire::Request> PeerWire::parseRequest(const QByteArray &buffer)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(buffer);
    if (utf8.hasError())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed == QStringLiteral("OFFER") || trimmed == QStringLiteral("FETCH"))
        return Request{trimmed, std::nullopt};
    if (buffer.startsWith("WHO\n")) {
        std::optional<WhoQuestion> question = WhoQuestion::fromJson(buffer.mid(4));
        if (!question || question->items.size() > whoItemLimit)
            return std::nullopt;
        return Request{QStringLiteral("WHO"), std::move(question)};
    }
    if (isPrefixOfWho(buffer) || buffer.startsWith("WHO") || mayBecomeVerb(text))
        return std::nullopt;
    return Request{QString(), std::nullopt};
}

QList<bool> PeerWire::answer(const WhoQuestion &question, const QList<JournalEntry> &journal,
                             const QDateTime &now)
{
    QList<bool> mine;
    const qsizetype count = std::min<qsizetype>(question.items.size(), whoItemLimit);
    mine.reserve(count);
    if (count == 0)
        return mine;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QList<const JournalEntry *> fresh;
    fresh.reserve(journal.size());
    for (const JournalEntry &entry : journal) {
        if (nowMs - entry.at.toMSecsSinceEpoch() <= journalWindowMs)
            fresh.append(&entry);
    }
    for (qsizetype i = 0; i < count; ++i)
        mine.append(taken(question.items[i], fresh));
    return mine;
}
