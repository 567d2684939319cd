#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// SuperSource layouts exchanged as switcher macro XML: one `Macro` element of `Op` elements,
// as the switcher's control software and outside layout tools write them. Only the ten box
// operations are understood; other operations are counted as unknown, and the look is neither
// read nor written. The files come from outside: they are read with a parser that loads no
// DTD and no external entity and refuses a file that declares entities or attribute lists of
// its own, a file over 1 MiB is skipped, and symbolic links are not followed.
namespace H2RMacroImport {

inline constexpr qint64 maxFileBytes = 1024 * 1024;
// Reading a macro file holds at most this many times its size: the XML stream reader keeps about
// 240 bytes for each attribute of the element it reads, which one element of empty attributes
// once made 50 times the file; attributes now end the document at
// `BoundedXmlReader::attributeLimit` and nesting at `BoundedXmlReader::nestingLimit`.
inline constexpr qint64 heldPerFileByte = 52;

struct Result {
    QList<SuperSourceLayout> layouts; // in file order
    QList<std::pair<QString, QString>> skipped; // (file or folder name, reason)
    QSet<QString> unknownOps;
};

// Every macro file below the folder, subfolders included, in the order a file manager shows.
Result layouts(const QString &directory);
// A file's bytes, none when it cannot be read or is over `maxFileBytes`.
std::optional<QByteArray> readSmallFile(const QString &path);
// One file's layout; none when the XML is not well formed or holds no box operation.
// Unknown operation ids of a well-formed file are added to `unknownOps`.
std::optional<SuperSourceLayout> layout(const QByteArray &xml, const QString &fallbackName,
                                        const QString &group, QSet<QString> &unknownOps);
// One macro of the layout's boxes for the given SuperSource.
QString xmlMacro(const SuperSourceLayout &layout, int superSource);

std::optional<qint64> sourceId(const QString &token);
std::optional<QString> token(qint64 sourceId);

} // namespace H2RMacroImport
