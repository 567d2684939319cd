#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// "session.json": whether the run that wrote it ended by quitting. Written fresh at every start,
// its lastAlive refreshed every 300 s, marked clean on a normal quit; a marker found unclean at
// the next start means the run ended some other way.
struct SessionMarker {
    QDateTime startedAt;
    QDateTime lastAlive;
    QString version;
    QString build;
    bool foreground = true;
    bool clean = false;

    friend bool operator==(const SessionMarker &, const SessionMarker &) = default;

    // None when the file is missing or any of its six members is missing or mistyped.
    static std::optional<SessionMarker> read(const QString &path);
    bool write(const QString &path) const;
    // Sets lastAlive to now (and clean, never back to unclean) in an existing marker only.
    static void touch(const QString &path, bool clean);
};
