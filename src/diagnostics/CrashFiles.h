#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The small private files of crash capture. They can hold device names and paths, so they are
// written atomically with mode 0600 from the first byte, never widened afterwards.
namespace CrashFiles {
bool writePrivate(const QString &path, const QByteArray &bytes);
// The whole file, unless it is missing, unreadable or `limit` bytes or more.
std::optional<QByteArray> read(const QString &path, qint64 limit = 4'000'000);
} // namespace CrashFiles
