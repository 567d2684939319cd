#include "groups/LabelStore.h"

#include "core/Json.h"
#include "core/StoreLocation.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString labelStoreName = QStringLiteral("LabelStore");

Json::Result<LabelStore::Map> decode(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object of device labels."));
    const QJsonObject object = document.object();
    LabelStore::Map map;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!member.value().isObject())
            return std::unexpected(
                QStringLiteral("The labels of \"%1\" are not an object.").arg(member.key()));
        Json::Result<PortLabels> labels = PortLabels::fromJson(member.value().toObject());
        if (!labels)
            return std::unexpected(
                QStringLiteral("The labels of \"%1\" are unreadable: %2").arg(member.key(), labels.error()));
        map.insert(member.key(), std::move(*labels));
    }
    return map;
}

QJsonDocument encode(const LabelStore::Map &map)
{
    QJsonObject object;
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        object.insert(entry.key(), entry.value().toJson());
    return QJsonDocument(object);
}

} // namespace

LabelStore::LabelStore(QObject *parent)
    : LabelStore(StoreLocation::file(QStringLiteral("labels.json")), parent)
{ }

LabelStore::LabelStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(labelStoreName, path)
{
    byConnection_ = load(path).value_or(Map{});
}

std::optional<LabelStore::Map> LabelStore::load(const QString &path)
{
    JsonStoreFile::Loaded<Map> loaded = JsonStoreFile(labelStoreName, path).load<Map>(decode);
    if (loaded.status != JsonStoreFile::Status::loaded)
        return std::nullopt;
    return std::move(loaded.value);
}

PortLabels LabelStore::labels(const QUuid &connection) const
{
    return byConnection_.value(Json::uuidText(connection));
}

void LabelStore::set(const std::optional<QString> &label, PortKind kind, qint64 index,
                     const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    PortLabels labels = byConnection_.value(key);
    QMap<QString, QString> &side = kind == PortKind::destination ? labels.destinations : labels.sources;
    const QString trimmed = label ? label->trimmed() : QString();
    if (trimmed.isEmpty())
        side.remove(QString::number(index));
    else
        side.insert(QString::number(index), trimmed);
    store(key, labels);
    save();
}

void LabelStore::merge(const ParsedLabels &parsed, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    PortLabels labels = byConnection_.value(key);
    const auto mergeSide = [](const QMap<qint64, QString> &incoming, QMap<QString, QString> &side) {
        for (auto label = incoming.begin(); label != incoming.end(); ++label) {
            const QString trimmed = label.value().trimmed();
            if (!trimmed.isEmpty())
                side.insert(QString::number(label.key()), trimmed);
        }
    };
    mergeSide(parsed.sources, labels.sources);
    mergeSide(parsed.destinations, labels.destinations);
    store(key, labels);
    save();
}

int LabelStore::importAll(const Map &entries)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        PortLabels labels = byConnection_.value(entry.key());
        labels.sources.insert(entry.value().sources);
        labels.destinations.insert(entry.value().destinations);
        byConnection_.insert(entry.key(), labels);
    }
    save();
    return int(entries.size());
}

void LabelStore::clear(const QUuid &connection)
{
    byConnection_.remove(Json::uuidText(connection));
    save();
}

void LabelStore::save()
{
    if (auto saved = file_.save(encode(byConnection_)); !saved)
        Q_EMIT saveFailed(saved.error());
    Q_EMIT changed();
}

void LabelStore::store(const QString &key, const PortLabels &labels)
{
    if (labels.isEmpty())
        byConnection_.remove(key);
    else
        byConnection_.insert(key, labels);
}
