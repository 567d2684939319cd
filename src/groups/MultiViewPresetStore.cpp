#include "groups/MultiViewPresetStore.h"

#include "core/ViewReads.h"

#include "core/StoreLocation.h"
#include "groups/StoreMaps.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString fileName = QStringLiteral("multiviewpresets.json");

// The earlier copy is only read: never set aside, reported or written.
MultiViewPresetStore::Map readLegacy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    return MultiViewPresetStore::decode(document).value_or(MultiViewPresetStore::Map{});
}

} // namespace

MultiViewPresetStore::MultiViewPresetStore(QObject *parent)
    : MultiViewPresetStore(StoreLocation::file(fileName), legacyPath(), parent)
{ }

MultiViewPresetStore::MultiViewPresetStore(const QString &path, const QString &legacyPath, QObject *parent)
    : QObject(parent)
    , file_(QStringLiteral("MultiViewPresetStore"), path)
{
    JsonStoreFile::Loaded<Map> loaded = file_.load<Map>(decode);
    byConnection_ =
        loaded.status == JsonStoreFile::Status::missing ? readLegacy(legacyPath) : std::move(loaded.value);
}

QString MultiViewPresetStore::legacyPath()
{
    QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty())
        dataFolder = QDir::tempPath();
    return dataFolder + QStringLiteral("/vantrel/") + fileName;
}

Json::Result<MultiViewPresetStore::Map> MultiViewPresetStore::decode(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object of device presets."));
    return StoreMaps::decodeObject<MultiViewPreset>(document.object(), MultiViewPreset::fromJson);
}

QList<MultiViewPreset> MultiViewPresetStore::presets(const QUuid &connection) const
{
    ViewReads::note(ViewRead::Fact::multiViewPresets, connection);
    QList<MultiViewPreset> list = byConnection_.value(Json::uuidText(connection));
    std::stable_sort(list.begin(), list.end(), [](const MultiViewPreset &a, const MultiViewPreset &b) {
        if (!a.savedAt || !b.savedAt)
            return a.savedAt.has_value() && !b.savedAt.has_value();
        return *a.savedAt > *b.savedAt;
    });
    return list;
}

void MultiViewPresetStore::save(const MultiViewPreset &preset, const QUuid &connection)
{
    QList<MultiViewPreset> &list = byConnection_[Json::uuidText(connection)];
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&preset](const MultiViewPreset &p) { return p.id == preset.id; });
    if (same == list.end())
        list.append(preset);
    else
        *same = preset;
    persist();
}

void MultiViewPresetStore::remove(const MultiViewPreset &preset, const QUuid &connection)
{
    const auto entry = byConnection_.find(Json::uuidText(connection));
    if (entry != byConnection_.end())
        entry->removeIf([&preset](const MultiViewPreset &p) { return p.id == preset.id; });
    persist();
}

void MultiViewPresetStore::restore(const QList<MultiViewPreset> &presets, const QUuid &connection)
{
    if (presets.isEmpty())
        return;
    byConnection_.insert(Json::uuidText(connection), presets);
    persist();
}

void MultiViewPresetStore::clear(const QUuid &connection)
{
    if (byConnection_.remove(Json::uuidText(connection)) > 0)
        persist();
}

void MultiViewPresetStore::persist()
{
    if (auto written = file_.save(QJsonDocument(
            StoreMaps::encodeObject(byConnection_, [](const MultiViewPreset &p) { return p.toJson(); })));
        !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    Q_EMIT changed();
}

#include "moc_MultiViewPresetStore.cpp"
