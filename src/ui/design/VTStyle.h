#pragma once

#include <QFontMetrics>
#include <QProxyStyle>

// The application's style: Fusion, with the check box and radio button indicators drawn from the
// palette so that they stand out in either scheme (Fusion derives their outline from the window
// colour, which all but vanishes on a dark window), push and tool buttons in the design system's
// look, scroll bars as a track and a thumb without arrow buttons, and message boxes as the design
// system's confirmations. It also carries the wheel's rule (VTWheelRule), the rule of a picker's
// open list (VTPickerListRule) and the keyboard's handoff (VTKeyboardHandoff) to every widget,
// puts a window's focus rings away at a click and back at a key that moves the keyboard, and
// brings the keyboard into a list on its chosen row (ChosenRows).
class VTStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The widest a tooltip's lines run before they wrap: a longer tip is read at a glance in a few
    // short lines, not one that crosses the screen.
    static constexpr int tipWidth = 360;

    VTStyle();
    // `text` broken into lines no wider than `width` in `metrics`, at spaces where it can be; the
    // lines it has already are kept.
    static QString wrapped(const QString &text, const QFontMetrics &metrics, int width);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void polish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // The outline of an indicator that is off: between the window and its text, far enough from
    // both the window and the base to be seen on either.
    static QColor indicatorOutline(const QPalette &palette);
    // The edge of a text field at rest.
    static QColor fieldOutline(const QPalette &palette);

protected:
    // A control the keyboard reaches inside a scrolling form is scrolled into sight, wherever the
    // keyboard came from (a Tab from the buttons below the form, an arrow key, the view itself).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    static void drawFieldFrame(const QStyleOption &option, QPainter &painter);
    static void drawPushButtonFocus(const QStyleOption &option, QPainter &painter, const QWidget *widget);
    static void drawFocusRing(QPainter &painter, const QRectF &rect, const QPalette &palette);
    static void followKeyboardCue(QWidget *widget, const QEvent &event);
};
