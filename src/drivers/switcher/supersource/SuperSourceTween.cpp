#include "drivers/switcher/supersource/SuperSourceTween.h"

#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <algorithm>

namespace {

// Twice the canvas half-width: a box centred there is wholly off the picture.
constexpr qint64 offEdge = 3200;

qint64 edgeBeyond(qint64 x)
{
    return x >= 0 ? offEdge : -offEdge;
}

struct Moment {
    double e;
    bool first;
    bool last;

    qint64 blend(qint64 a, qint64 b) const
    {
        if (first)
            return a;
        if (last)
            return b;
        return SuperSourceNumbers::nearest(double(a) + double(b - a) * e);
    }
};

SuperSourceBox blendBox(const SuperSourceBox &a, const SuperSourceBox &b, const Moment &m)
{
    SuperSourceBox box;
    const Moment ends{m.e, false, false};
    if (a.enabled && !b.enabled) {
        box.x = m.first ? a.x : ends.blend(a.x, edgeBeyond(a.x));
        box.enabled = !m.last;
    } else if (!a.enabled && b.enabled) {
        box.x = m.last ? b.x : ends.blend(edgeBeyond(b.x), b.x);
        box.enabled = true;
    } else {
        box.x = m.blend(a.x, b.x);
        box.enabled = b.enabled;
    }
    box.source = b.source;
    box.y = m.blend(a.y, b.y);
    box.size = m.blend(a.size, b.size);
    box.cropTop = m.blend(a.cropTop, b.cropTop);
    box.cropBottom = m.blend(a.cropBottom, b.cropBottom);
    box.cropLeft = m.blend(a.cropLeft, b.cropLeft);
    box.cropRight = m.blend(a.cropRight, b.cropRight);
    box.cropped = m.last ? b.cropped : true;
    return box;
}

} // namespace

namespace SuperSourceTween {

QList<Step> steps(const QList<SuperSourceBox> &from, const QList<SuperSourceBox> &to,
                  const SuperSourceAnimation &animation)
{
    const qsizetype n = std::min(from.size(), to.size());
    if (n == 0)
        return {};
    if (!animation.animate)
        return {to.first(n)};
    const int count = animation.stepCount();
    const int last = count - 1;
    QList<Step> result;
    result.reserve(count);
    for (int i = 0; i <= last; ++i) {
        const double t = double(i) / double(last);
        const Moment moment{eased(animation.easing, t), i == 0, i == last};
        Step step;
        step.reserve(n);
        for (qsizetype k = 0; k < n; ++k)
            step.append(blendBox(from[k], to[k], moment));
        result.append(std::move(step));
    }
    return result;
}

} // namespace SuperSourceTween
