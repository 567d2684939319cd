#pragma once

#include <QProxyStyle>

// The application's style: Fusion, with the check box and radio button indicators drawn from the
// palette so that they stand out in either scheme. Fusion derives their outline from the window
// colour, which all but vanishes on a dark window.
class VTStyle : public QProxyStyle {
    Q_OBJECT
public:
    VTStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The outline of an indicator that is off: between the window and its text, far enough from
    // both the window and the base to be seen on either.
    static QColor indicatorOutline(const QPalette &palette);
};
