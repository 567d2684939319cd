#include "drivers/switcher/supersource/SuperSourceArrange.h"

#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <algorithm>
#include <limits>

using SuperSourceNumbers::nearest;

namespace SuperSourceArrange {

namespace {

QList<int> selected(const QList<SuperSourceBox> &boxes, const QSet<int> &selection)
{
    QList<int> indexes;
    for (const int i : selection) {
        if (i >= 0 && i < boxes.size() && boxes[i].enabled)
            indexes.append(i);
    }
    return indexes;
}

// The edge or centre an alignment compares, in canvas-relative units.
double anchor(const SuperSourceBox::Frame &f, Alignment alignment)
{
    switch (alignment) {
    case Alignment::left:
        return f.x;
    case Alignment::centreX:
        return f.x + f.width * 0.5;
    case Alignment::right:
        return f.x + f.width;
    case Alignment::top:
        return f.y;
    case Alignment::middle:
        return f.y + f.height * 0.5;
    case Alignment::bottom:
        return f.y + f.height;
    }
    return 0;
}

double target(const QList<double> &anchors, Alignment alignment)
{
    switch (alignment) {
    case Alignment::left:
    case Alignment::top:
        return *std::min_element(anchors.begin(), anchors.end());
    case Alignment::right:
    case Alignment::bottom:
        return *std::max_element(anchors.begin(), anchors.end());
    default: {
        double sum = 0;
        for (const double a : anchors)
            sum += a;
        return sum / double(anchors.size());
    }
    }
}

} // namespace

QString rawValue(Alignment alignment)
{
    static const char *names[] = {"left", "centreX", "right", "top", "middle", "bottom"};
    return QString::fromLatin1(names[int(alignment)]);
}

QList<SuperSourceBox> align(const QList<SuperSourceBox> &boxes, const QSet<int> &selection,
                            Alignment alignment)
{
    const QList<int> indexes = selected(boxes, selection);
    if (indexes.size() < 2)
        return boxes;
    QList<double> anchors;
    for (const int i : indexes)
        anchors.append(anchor(boxes[i].normalizedFrame(), alignment));
    const double goal = target(anchors, alignment);
    const bool horizontal =
        alignment == Alignment::left || alignment == Alignment::centreX || alignment == Alignment::right;
    QList<SuperSourceBox> out = boxes;
    for (qsizetype k = 0; k < indexes.size(); ++k) {
        SuperSourceBox &box = out[indexes[k]];
        if (horizontal)
            box.x += nearest((goal - anchors[k]) * 3200);
        else
            box.y -= nearest((goal - anchors[k]) * 1800);
    }
    return out;
}

QList<SuperSourceBox> distribute(const QList<SuperSourceBox> &boxes, const QSet<int> &selection,
                                 bool horizontally)
{
    QList<int> indexes = selected(boxes, selection);
    if (indexes.size() < 3)
        return boxes;
    const auto position = [horizontally](SuperSourceBox &box) -> qint64 & {
        return horizontally ? box.x : box.y;
    };
    QList<SuperSourceBox> out = boxes;
    std::sort(indexes.begin(), indexes.end(),
              [&](int a, int b) { return position(out[a]) < position(out[b]); });
    const double first = double(position(out[indexes.first()]));
    const double last = double(position(out[indexes.last()]));
    const double step = (last - first) / double(indexes.size() - 1);
    for (qsizetype i = 1; i + 1 < indexes.size(); ++i)
        position(out[indexes[i]]) = nearest(first + double(i) * step);
    return out;
}

} // namespace SuperSourceArrange
