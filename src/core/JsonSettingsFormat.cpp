#include "core/JsonSettingsFormat.h"

#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>

QSettings::Format JsonSettingsFormat::format()
{
    static const QSettings::Format registered = QSettings::registerFormat(
        QStringLiteral("json"), &JsonSettingsFormat::read, &JsonSettingsFormat::write);
    return registered;
}

bool JsonSettingsFormat::read(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool JsonSettingsFormat::write(QIODevice &device, const QSettings::SettingsMap &map)
{
    // The settings name the senders this computer obeys, the feedback host and the statistics
    // identifier: private like the stores, also when an older file was readable by others. The
    // bits go on the file being written, which then takes the old one's place.
    if (auto *file = qobject_cast<QFileDevice *>(&device);
        file && !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}
