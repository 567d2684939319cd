#include "groups/LabelStore.h"

#include "core/Json.h"
#include "core/JsonText.h"
#include "core/RouterDriver.h"
#include "core/StoreLocation.h"

#include <QIODevice>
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

void setLabel(QMap<QString, QString> &side, qint64 index, const QString &label)
{
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty())
        side.remove(QString::number(index));
    else
        side.insert(QString::number(index), trimmed);
}

void appendSide(QByteArray &out, const QMap<QString, QString> &side)
{
    out += '{';
    for (auto label = side.begin(); label != side.end(); ++label) {
        if (label != side.begin())
            out += ',';
        Json::appendString(out, label.key());
        out += ':';
        Json::appendString(out, label.value());
    }
    out += '}';
}

// The compact JSON of the whole map, written as text: a file of many thousand names is saved
// without building a document of it first.
QByteArray encode(const LabelStore::Map &map)
{
    QByteArray out;
    out += '{';
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        if (entry != map.begin())
            out += ',';
        Json::appendString(out, entry.key());
        out += ":{\"sources\":";
        appendSide(out, entry.value().sources);
        out += ",\"destinations\":";
        appendSide(out, entry.value().destinations);
        out += '}';
    }
    out += '}';
    return out;
}

} // namespace

LabelStore::LabelStore(QObject *parent)
    : LabelStore(StoreLocation::file(QStringLiteral("labels.json")), parent)
{ }

LabelStore::LabelStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(labelStoreName, path)
{
    byConnection_ = load(file_).value_or(Map{});
}

std::optional<LabelStore::Map> LabelStore::load(const JsonStoreFile &file)
{
    JsonStoreFile::Loaded<Map> loaded = file.load<Map>(decode);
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
    // Taken out rather than copied, so a large list is edited in place.
    PortLabels labels = byConnection_.take(key);
    setLabel(kind == PortKind::destination ? labels.destinations : labels.sources, index,
             label.value_or(QString()));
    store(key, labels);
    save();
}

void LabelStore::setAll(const QList<PortLabel> &sources, const QList<PortLabel> &destinations,
                        const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    // Taken out rather than copied, so a large list is edited in place.
    PortLabels labels = byConnection_.take(key);
    for (const PortLabel &label : sources)
        setLabel(labels.sources, label.index, label.label);
    for (const PortLabel &label : destinations)
        setLabel(labels.destinations, label.index, label.label);
    store(key, labels);
    save();
}

void LabelStore::merge(const ParsedLabels &parsed, const QUuid &connection)
{
    const QString key = Json::uuidText(connection);
    // Taken out rather than copied, so a large list is edited in place.
    PortLabels labels = byConnection_.take(key);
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
    const QByteArray text = encode(byConnection_);
    if (auto written =
            file_.saveStream([&text](QIODevice &device) { return device.write(text) == text.size(); });
        !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    Q_EMIT changed();
}

void LabelStore::store(const QString &key, const PortLabels &labels)
{
    if (labels.isEmpty())
        byConnection_.remove(key);
    else
        byConnection_.insert(key, labels);
}

#include "moc_LabelStore.cpp"
