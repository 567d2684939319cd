#include "drivers/devices/MediaPlayerBinding.h"

#include <algorithm>

namespace {

bool isMediaPlayer(const MediaPlayerBinding::Candidate &candidate)
{
    return candidate.model.trimmed().compare(MediaPlayerBinding::modelName, Qt::CaseInsensitive) == 0;
}

bool isAttached(const QList<MediaPlayerBinding::Candidate> &attached, const QString &id)
{
    return std::any_of(attached.begin(), attached.end(),
                       [&](const MediaPlayerBinding::Candidate &candidate) { return candidate.id == id; });
}

} // namespace

std::optional<QString> MediaPlayerBinding::choose(const QList<Candidate> &attached, const QString &host,
                                                  const QSet<QString> &claimed)
{
    if (!host.isEmpty() && isAttached(attached, host))
        return host;
    const auto free = std::find_if(attached.begin(), attached.end(), [&](const Candidate &candidate) {
        return isMediaPlayer(candidate) && !claimed.contains(candidate.id);
    });
    if (free == attached.end())
        return std::nullopt;
    return free->id;
}

QHash<QUuid, QString> MediaPlayerBinding::plan(const QList<Row> &rows, const QList<Candidate> &attached)
{
    QHash<QUuid, QString> planned;
    QSet<QString> claimed;
    for (const Row &row : rows) {
        if (!row.host.isEmpty() && isAttached(attached, row.host) && !claimed.contains(row.host)) {
            claimed.insert(row.host);
            planned.insert(row.id, row.host);
            continue;
        }
        if (const std::optional<QString> chosen = choose(attached, QString(), claimed)) {
            claimed.insert(*chosen);
            planned.insert(row.id, *chosen);
        } else {
            planned.insert(row.id, claimed.contains(row.host) ? QString() : row.host);
        }
    }
    return planned;
}
