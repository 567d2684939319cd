#pragma once

#include <QString>

// Clip and picture file names in outgoing text: a last word ending in a media extension (".mov",
// ".braw", ".jpeg", …) with up to six words before it that each begin with a letter or digit and
// are followed by one space, as "My Big Day A001.mov". The reading is the same as that of the
// pattern "(?:[A-Z0-9][^\s/\\:"'<>]* ){0,6}[^\s/\\:"'<>\[]+\.(ext)\b" matched without regard to
// case, but it is made in one pass: a pattern engine tries every start of a long run without
// spaces against the whole run, which costs the square of the run.
namespace MediaFileNames {

// The text with every such name replaced by "[media file]", leftmost first.
QString hide(const QString &text);

} // namespace MediaFileNames
