#pragma once

#include <QMap>
#include <QString>

// The flat settings and state map of a device: text keys to text values. Each device family owns
// its own keys; commands to a device travel as one-shot keys in the same map.
struct MultiViewConfig {
    QMap<QString, QString> raw;

    // True when the key holds "true" in any mix of capitals; false otherwise (missing included).
    bool boolValue(const QString &key) const;
    // Windows and columns of a multiviewer "Layout" such as "3x3" (columns first, then rows).
    int viewCount() const;
    int columns() const;

    bool operator==(const MultiViewConfig &) const = default;
};
