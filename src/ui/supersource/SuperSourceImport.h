#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Reading chosen macro files and folders into layouts, and the report the operator reads after.
// `read` touches no store and no widget, so it runs on a worker thread; the one store add and
// the report follow on the main thread.
namespace SuperSourceImport {

struct Outcome {
    QList<SuperSourceLayout> layouts;
    int skipped = 0;
    QSet<QString> unknownOps;
};

// Each location in order: a folder with everything below it (each layout in the set named after
// its file's folder), a file alone (in no set). An item that gives no layout counts as skipped.
Outcome read(const QStringList &paths);
QString report(int imported, int skipped, const QSet<QString> &unknownOps);

} // namespace SuperSourceImport
