#pragma once

#include <QFrame>

struct RouteLogEntry;

// The full attribution of one change and the sentences that prove it, opened from its who cell
// and closed by a click outside or Escape.
class WhoPopover : public QFrame {
    Q_OBJECT
public:
    WhoPopover(const RouteLogEntry &entry, QWidget *parent);
    // Opens under `anchor` (global coordinates).
    void showAt(const QRect &anchor);
};
