/*
 * Derives, from the wanted files' paths, the folders that lead down to them.
 */
#include "offload/transfer/InventoryWanted.h"

InventoryWanted::InventoryWanted(QString under, QSet<QString> files)
    : under_(std::move(under))
    , files_(std::move(files))
{
    const QString start = under_ + u'/';
    for (const QString &path : std::as_const(files_)) {
        if (!path.startsWith(start))
            continue;
        // With `under` "/d", the file "/d/a/b/c.mov" adds "/d/a" and "/d/a/b".
        for (qsizetype slash = path.indexOf(u'/', start.size()); slash >= 0;
             slash = path.indexOf(u'/', slash + 1))
            folders_.insert(path.left(slash));
    }
}
