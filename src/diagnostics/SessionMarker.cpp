#include "diagnostics/SessionMarker.h"

#include "core/Clock.h"
#include "core/JsonFields.h"
#include "diagnostics/CrashFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<SessionMarker> SessionMarker::read(const QString &path)
{
    const auto bytes = CrashFiles::read(path, 65'536);
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Json::Fields read;
    SessionMarker marker;
    marker.startedAt = read(Json::requiredDate(object, QLatin1StringView("startedAt")));
    marker.lastAlive = read(Json::requiredDate(object, QLatin1StringView("lastAlive")));
    marker.version = read(Json::requiredString(object, QLatin1StringView("version")));
    marker.build = read(Json::requiredString(object, QLatin1StringView("build")));
    marker.foreground = read(Json::requiredBool(object, QLatin1StringView("foreground")));
    marker.clean = read(Json::requiredBool(object, QLatin1StringView("clean")));
    if (!read)
        return std::nullopt;
    return marker;
}

bool SessionMarker::write(const QString &path) const
{
    const QJsonObject object{{QStringLiteral("startedAt"), Json::dateText(startedAt)},
                             {QStringLiteral("lastAlive"), Json::dateText(lastAlive)},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("build"), build},
                             {QStringLiteral("foreground"), foreground},
                             {QStringLiteral("clean"), clean}};
    return CrashFiles::writePrivate(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void SessionMarker::touch(const QString &path, bool clean)
{
    std::optional<SessionMarker> marker = read(path);
    if (!marker)
        return;
    marker->lastAlive = Clock::now();
    marker->clean = marker->clean || clean;
    marker->write(path);
}
