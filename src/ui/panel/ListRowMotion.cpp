#include "ui/panel/ListRowMotion.h"

namespace {
bool marksChanged(const SelectableRow &a, const SelectableRow &b)
{
    return a.isCurrent != b.isCurrent || a.isPending != b.isPending;
}
} // namespace

ListRowMotion::ListRowMotion(QObject *parent)
    : RowMotionOf({springResponse, springDamping}, {hoverMs, QEasingCurve::OutCubic, 0, 1}, parent)
{ }

void ListRowMotion::remember(int key, const SelectableRow &row)
{
    drawn_.insert(key, row);
}

void ListRowMotion::compare(const QHash<int, SelectableRow> &shown)
{
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const auto old = drawn_.constFind(it.key());
        if (old != drawn_.cend() && marksChanged(*old, *it))
            spring(it.key(), *old);
    }
    drawn_ = shown;
}

ListRowMotion::Look ListRowMotion::look(int key) const
{
    return {before(key), springProgress(key), eased(key)};
}

#include "moc_ListRowMotion.cpp"
