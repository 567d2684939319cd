/*
 * Turns chosen paths into one Outcome and words the totals as lines of text. report takes plain
 * totals rather than an Outcome, so the results of several reads can be summed first.
 */
#include "ui/supersource/SuperSourceImport.h"

#include "drivers/switcher/supersource/H2RMacroImport.h"

#include <QFileInfo>

#include <algorithm>

namespace SuperSourceImport {

Outcome read(const QStringList &paths)
{
    Outcome outcome;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            H2RMacroImport::Result folder = H2RMacroImport::layouts(path);
            outcome.layouts.append(folder.layouts);
            // A folder adds what its own reading skipped, not one for itself.
            outcome.skipped += int(folder.skipped.size());
            outcome.unknownOps.unite(folder.unknownOps);
            continue;
        }
        const auto bytes = H2RMacroImport::readSmallFile(path);
        if (!bytes) {
            ++outcome.skipped;
            continue;
        }
        // completeBaseName drops just the last suffix: "Two.Up.xml" gives "Two.Up".
        auto layout = H2RMacroImport::layout(*bytes, info.completeBaseName(), QString(), outcome.unknownOps);
        if (layout)
            outcome.layouts.append(*layout);
        else
            ++outcome.skipped;
    }
    return outcome;
}

QString report(int imported, int skipped, const QSet<QString> &unknownOps)
{
    QStringList lines;
    // Singular for exactly 1, so an empty import reads "Imported 0 layouts."
    lines << QStringLiteral("Imported %1 layout%2.").arg(imported).arg(imported == 1 ? "" : "s");
    if (skipped > 0)
        lines << QStringLiteral("%1 file%2 had no SuperSource boxes in them.")
                     .arg(skipped)
                     .arg(skipped == 1 ? "" : "s");
    if (!unknownOps.isEmpty()) {
        // A QSet has no stable order; sorting makes equal imports read alike.
        QStringList names(unknownOps.cbegin(), unknownOps.cend());
        std::sort(names.begin(), names.end());
        lines << QStringLiteral("Ignored operations this app does not set: %1.")
                     .arg(names.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace SuperSourceImport
