#include "ui/presets/PanelEditing.h"

#include "core/Port.h"
#include "core/SubPanel.h"

#include <algorithm>

namespace PanelEditing {

int sheetHeight(double windowHeight)
{
    return int(std::clamp(windowHeight - 130, 360.0, 640.0));
}

QList<int> normalised(const QList<int> &indices)
{
    QList<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

bool matches(const Port &port, const QString &search)
{
    return search.isEmpty() || port.label.contains(search, Qt::CaseInsensitive) ||
        search == QString::number(port.number());
}

QList<int> available(const QList<Port> &ports, const QSet<int> &inPanel, const QString &search)
{
    QList<int> shown;
    shown.reserve(ports.size());
    for (const Port &port : ports) {
        if (!inPanel.contains(port.index) && matches(port, search))
            shown.append(port.index);
    }
    return shown;
}

int missing(const QList<int> &indices, const QList<Port> &ports)
{
    QSet<int> present;
    for (const Port &port : ports)
        present.insert(port.index);
    return int(
        std::count_if(indices.cbegin(), indices.cend(), [&](int index) { return !present.contains(index); }));
}

bool isSavable(const SubPanel &panel)
{
    return !panel.name.trimmed().isEmpty() && !panel.sourceIndices.isEmpty() &&
        !panel.destinationIndices.isEmpty();
}

QString saveCaption(const SubPanel &panel)
{
    return QStringLiteral("Save (%1×%2)")
        .arg(panel.sourceIndices.size())
        .arg(panel.destinationIndices.size());
}

} // namespace PanelEditing
