#pragma once

#include <QString>

#include <optional>

// The rack confirmation's texts and its one rule.
namespace RackLines {
// Whether the name a unit answered with does not look like the entry's: the letters in lower
// case then the number characters of each name; neither key contains the other.
bool namesDiverge(const QString &entryName, const std::optional<QString> &answered);
QString confirmTitle(qsizetype chosen);
} // namespace RackLines
