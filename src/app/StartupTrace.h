#pragma once

#include <QString>
#include <QStringList>

// The start-up and window-launch steps in the order they ran, kept for the tests and for the
// application log's debug lines.
namespace StartupTrace {
void note(const QString &step);
const QStringList &steps();
void clear();
} // namespace StartupTrace
