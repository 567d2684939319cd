#include "drivers/switcher/supersource/SuperSourceSnap.h"

#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <cmath>

namespace SuperSourceSnap {

QString Guide::id() const
{
    QString number = SuperSourceNumbers::shortestNumber(position);
    if (!number.contains(QLatin1Char('.')))
        number += QStringLiteral(".0");
    return (axis == Axis::vertical ? QStringLiteral("v") : QStringLiteral("h")) + number;
}

QList<double> targets(const QList<SuperSourceBox> &boxes, int excluding, bool vertical)
{
    QList<double> lines{0, 0.5, 1};
    lines.reserve(3 + 3 * boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (i == excluding || !boxes[i].enabled)
            continue;
        const SuperSourceBox::Frame f = boxes[i].normalizedFrame();
        const double start = vertical ? f.x : f.y;
        const double extent = vertical ? f.width : f.height;
        lines.append({start, start + extent * 0.5, start + extent});
    }
    return lines;
}

Correction correction(double leading, double extent, const QList<double> &targets)
{
    const double anchors[] = {leading, leading + extent * 0.5, leading + extent};
    std::optional<double> bestTarget;
    double bestDelta = 0;
    for (const double anchor : anchors) {
        for (const double target : targets) {
            const double d = target - anchor;
            if (std::fabs(d) <= reach && (!bestTarget || std::fabs(d) < std::fabs(bestDelta))) {
                bestTarget = target;
                bestDelta = d;
            }
        }
    }
    if (!bestTarget)
        return {};
    return {bestDelta, Guide{Guide::Axis::vertical, *bestTarget}};
}

} // namespace SuperSourceSnap
