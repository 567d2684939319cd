#pragma once

class QPainter;
class QRectF;
class QStyleOption;
class QWidget;
struct DesignEnv;

// The ring that shows which painted control the keyboard is on: a line in the full accent colour,
// drawn inside `rect` with rounded corners. Unblended, the accent stands at least 3:1 against the
// window and card grounds of both schemes, so the ring reads at a glance.
namespace FocusRing {
// Whether the ring shows on `control`: while it has the keyboard and the operator works its
// window by keys (a key moved the keyboard, or the window opened on it), not after a click.
bool shows(const QWidget *control);
// The same for a row or part a delegate or the style paints from `option`.
bool shows(const QStyleOption &option);
void paint(QPainter &painter, const QRectF &rect, double radius, const DesignEnv &env);
// The ring on a row filled with the accent or a deepened accent, where the ring alone would sink
// into the fill: a white line inside it shows the keyboard there.
void paintOnChosen(QPainter &painter, const QRectF &rect, double radius, const DesignEnv &env);
} // namespace FocusRing
