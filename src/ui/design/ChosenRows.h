#pragma once

#include <Qt>

class QAbstractItemView;

// The rows of a list the operator chose, where the keyboard comes in: Tab into a list puts its
// keyboard row on the first chosen one, not on the list's first row. A row is chosen when the
// list's selection holds it, or when its model answers `role` with true (a list that shows its
// choice itself, like the router's lists' routed and selected ports). A list whose keyboard row
// is already on a chosen row keeps it.
namespace ChosenRows {

inline constexpr int role = Qt::UserRole + 0x4c0;

// Moves the view's keyboard row to its first chosen row, unless it is on one already or no row
// is chosen. The selection is left as it is.
void enter(QAbstractItemView &view);

} // namespace ChosenRows
