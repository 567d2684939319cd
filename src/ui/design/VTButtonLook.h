#pragma once

#include <QColor>
#include <QRectF>

class QFontMetrics;
class QPainter;
class QPalette;
class QStyleOption;
class QWidget;

// The design system's push and tool button: a rounded panel in the palette's button colour with
// a hairline that reads on either scheme, the default button filled with the accent, and a menu
// chevron that sits on the label's line rather than under it.
namespace VTButtonLook {
inline constexpr double radius = 6;
// The room a menu chevron takes beside a label.
inline constexpr int chevronRoom = 12;
// A button property: true when the view draws its own menu mark, so none is added.
inline constexpr char noMenuIndicator[] = "vtNoMenuIndicator";

void paintPanel(QPainter &painter, const QRectF &rect, const QStyleOption &option, bool isDefault);
// A chevron pointing down, centred in x on `centreX` and on the middle of a lower-case letter of
// a label whose baseline is at `baseline`.
void paintChevron(QPainter &painter, double centreX, double baseline, const QFontMetrics &metrics,
                  const QColor &color);
// The baseline of one line of text centred in `rect`.
double centredBaseline(const QRectF &rect, const QFontMetrics &metrics);
// The fill a default button shows, dark enough for its white label.
QColor defaultFill(const QPalette &palette);
bool wantsMenuIndicator(const QWidget *widget);
} // namespace VTButtonLook
