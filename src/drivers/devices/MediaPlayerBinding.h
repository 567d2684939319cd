#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// Which attached media-player unit each media-player entry holds. Pure rules; the registry
// stores the result.
namespace MediaPlayerBinding {

struct Row {
    QUuid id;
    QString host; // the persistent identifier of the unit the entry holds; empty when unbound

    bool operator==(const Row &) const = default;
};

struct Candidate {
    QString id; // the attached unit's persistent identifier
    QString model;

    bool operator==(const Candidate &) const = default;
};

inline const QString modelName = QStringLiteral("Media Player 10G");

// The unit a row takes: its own while attached, else the first free "Media Player 10G" (model
// compared trimmed and ignoring case), else none.
std::optional<QString> choose(const QList<Candidate> &attached, const QString &host,
                              const QSet<QString> &claimed);

// Rows in order keep an attached unit no earlier row took; the others take the first free
// "Media Player 10G", else keep their own value (emptied when an earlier row took it).
QHash<QUuid, QString> plan(const QList<Row> &rows, const QList<Candidate> &attached);

} // namespace MediaPlayerBinding
