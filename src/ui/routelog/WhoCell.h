#pragma once

#include "routelog/RouteLogEntry.h"
#include "ui/design/DesignEnv.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Who made a change, at the trailing end of route and lock rows: the symbol of the attribution
// and its short name, in the ink of the change's origin, aligned to the trailing edge. Compact
// cells show the symbol alone. A click opens the proof in a `WhoPopover`.
class WhoCell {
public:
    static QColor ink(const RouteLogEntry &entry, const DesignEnv &env);
    static void paint(QPainter &painter, const QRectF &rect, const RouteLogEntry &entry, bool compact,
                      const DesignEnv &env);
    // "whoInFull. proof sentence", as the cell is read aloud.
    static QString accessibleText(const RouteLogEntry &entry);
};
