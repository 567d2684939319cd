#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Characters that some readers of an address take for one of its separators and others keep as
// they are: a reader that maps compatibility characters first (as the rules for international
// host names do) reads the fullwidth "＠" as "@", and one that folds confusable characters (as a
// spoofing check or a careful eye does) reads the ratio sign "∶" as ":".
namespace SeparatorLookalike {

// What readers other than a plain one may read the character as: its compatibility mapping and
// its confusable skeleton, together. The character itself for one that maps to nothing else.
QString readings(QChar c);

// Whether a character outside ASCII reads as any of the given separators to such a reader.
bool isLookalike(QChar c, QStringView separators);

// Whether such a reader reads the character as the separator (or it is the separator itself).
bool readsAs(QChar c, QChar separator, QStringView separators);

} // namespace SeparatorLookalike
