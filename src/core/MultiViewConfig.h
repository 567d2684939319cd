#pragma once

#include <QMap>
#include <QString>

// The flat settings and state map of a device: text keys to text values. Each device family owns
// its own keys; commands to a device travel as one-shot keys in the same map.
struct MultiViewConfig {
    QMap<QString, QString> raw;

    // True when the key holds "true" in any mix of capitals; false otherwise (missing included).
    bool boolValue(const QString &key) const;
    // A layout has at most this many columns and rows: the largest unit shows 4 × 4 windows, and
    // a layout picture 38 points wide has no room for cells of more.
    static constexpr int layoutSideLimit = 16;

    // Windows and columns of a multiviewer "Layout" such as "3x3" (columns first, then rows). A
    // layout wider or taller than the limit is refused: it reads like one that does not read.
    int viewCount() const;
    int columns() const;
    bool layoutRefused() const;

    bool operator==(const MultiViewConfig &) const = default;
};
