#pragma once

#include <QString>
#include <QStringList>

// Lengths counted as the operator sees them: one emoji or one accented letter is one
// character however many code points it is made of.
namespace Graphemes {
// The first `count` user-perceived characters of `text` (all of it when it has fewer).
QString prefix(const QString &text, qsizetype count);
// The text's user-perceived characters, in order.
QStringList split(const QString &text);
// How many user-perceived characters the text has.
qsizetype count(const QString &text);
} // namespace Graphemes
