#include "core/CameraPresetStore.h"

#include "core/ViewReads.h"

#include "core/Json.h"
#include "core/StoreLocation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

std::expected<QList<CameraPreset>, QString> decodeList(const QString &key, const QJsonValue &value)
{
    if (!value.isArray())
        return std::unexpected(QStringLiteral("The presets of \"%1\" are not a list.").arg(key));
    QList<CameraPreset> presets;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            return std::unexpected(QStringLiteral("A preset of \"%1\" is not an object.").arg(key));
        Json::Result<CameraPreset> preset = CameraPreset::fromJson(entry.toObject());
        if (!preset)
            return std::unexpected(preset.error());
        presets.append(*preset);
    }
    return presets;
}

std::expected<CameraPresetStore::Names, QString> decode(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object of preset lists."));
    const QJsonObject object = document.object();
    CameraPresetStore::Names names;
    for (auto member = object.begin(); member != object.end(); ++member) {
        auto presets = decodeList(member.key(), member.value());
        if (!presets)
            return std::unexpected(presets.error());
        names.insert(member.key(), *presets);
    }
    return names;
}

QJsonDocument encode(const CameraPresetStore::Names &names)
{
    QJsonObject object;
    for (auto scope = names.begin(); scope != names.end(); ++scope) {
        QJsonArray presets;
        for (const CameraPreset &preset : scope.value())
            presets.append(preset.toJson());
        object.insert(scope.key(), presets);
    }
    return QJsonDocument(object);
}

} // namespace

CameraPresetStore::CameraPresetStore(QObject *parent)
    : QObject(parent)
    , file_(QStringLiteral("CameraPresetStore"), StoreLocation::file(QStringLiteral("camera-presets.json")))
{
    byConnection_ = file_.load<Names>(decode).value;
}

QList<CameraPreset> CameraPresetStore::presets(const QUuid &scope, int count) const
{
    ViewReads::note(ViewRead::Fact::cameraPresets, scope);
    if (count <= 0)
        return {};
    const QList<CameraPreset> stored = byConnection_.value(Json::uuidText(scope));
    if (stored.size() >= count)
        return stored.first(count);
    QList<CameraPreset> slots = CameraPreset::defaults(count);
    for (CameraPreset &slot : slots) {
        const auto named = std::find_if(stored.begin(), stored.end(),
                                        [&slot](const CameraPreset &p) { return p.id == slot.id; });
        if (named != stored.end())
            slot = *named;
    }
    return slots;
}

void CameraPresetStore::rename(const CameraPreset &preset, const QString &name, const QUuid &scope, int count)
{
    QList<CameraPreset> slots = presets(scope, count);
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&preset](const CameraPreset &p) { return p.id == preset.id; });
    if (slot == slots.end())
        return;
    slot->name = name;
    byConnection_.insert(Json::uuidText(scope), slots);
    Q_EMIT changed();
    save();
}

void CameraPresetStore::clear(const QUuid &connection)
{
    byConnection_.remove(Json::uuidText(connection));
    Q_EMIT changed();
    save();
}

void CameraPresetStore::save()
{
    // The names stay changed in memory; the file layer has logged and recorded the failure.
    if (auto written = file_.save(encode(byConnection_)); !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
}

#include "moc_CameraPresetStore.cpp"
