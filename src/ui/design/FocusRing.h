#pragma once

class QPainter;
class QRectF;
struct DesignEnv;

// The ring that shows which painted control the keyboard is on: a 2-point line in the accent
// colour, drawn inside `rect` with rounded corners.
namespace FocusRing {
void paint(QPainter &painter, const QRectF &rect, double radius, const DesignEnv &env);
} // namespace FocusRing
