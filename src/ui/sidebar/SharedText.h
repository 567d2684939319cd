#pragma once

#include <QString>
#include <QStringList>

// What sibling rows repeat, shown once: the trailing words all names share and the leading
// address labels all hosts share.
namespace SharedText {
// At least two shared words and never every word of the shortest name; else empty.
QString commonSuffix(const QStringList &names);
// Ends with "." when not empty, and never covers the whole of the shortest host.
QString commonHostPrefix(const QStringList &hosts);
} // namespace SharedText
