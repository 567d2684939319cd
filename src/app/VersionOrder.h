#pragma once

#include <QString>

// Orders two dotted version texts component by component: numbers as numbers, anything else as
// text in code-point order, a missing component read as "0".
namespace VersionOrder {
enum class Order { ascending, same, descending };
Order compare(const QString &a, const QString &b);
} // namespace VersionOrder
