#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The main window opens where and as large as it was when it was last closed, as a desktop
// application's window does, kept wholly inside the screen it comes back on, the frame the window
// manager puts round it included, and never below its least size. Kept in the preferences:
// "mainWindowFrame" (the frame's left, top, width and height and the window's own width and
// height, as one text) and "mainWindowMaximized".
namespace WindowMemory {
// The window's frame, as the next launch opens it.
void save(const QWidget &window);
// The frame last written, given to a window that is not shown yet; false when there is none.
// Written again from this window, and only from it, as it closes: a further window opened beside
// it (`cascade`) and closed never stands in for it.
bool restore(QWidget &window);
// A further window, not shown yet, placed a step down and right of the window it was asked from
// and made smaller where the screen ends; along an edge where even its least size would leave
// the screen it starts from the screen's edge instead. It is wholly inside the screen unless the
// screen is smaller than its least size.
void cascade(QWidget &window, const QWidget &from);
// A window frame brought inside `room`: no larger than the room unless `least` (the frame the
// window's least size needs) is larger, then moved in from whichever edge it crosses, keeping its
// top left corner on the room where it cannot fit.
QRect fitted(const QRect &frame, const QRect &room, const QSize &least);
} // namespace WindowMemory
