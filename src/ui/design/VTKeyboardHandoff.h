#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QApplication;
class QWidget;

// The keyboard goes where the operator expects it when the control holding it goes. A control that
// hides itself, is disabled or is removed (Connect giving way to its progress, Add All to the
// batch's, a field's Clear once the field is empty) hands the keyboard to the control nearest it
// in the part of the view it belonged to (its row, its field, its section, and so on outwards),
// rather than to nothing or to the next stop of a tab order that may lie far away; the next Tab or
// Space carries on from there. A view that puts the keyboard somewhere itself is left alone, and
// a control that only changes its label keeps the keyboard, as any widget does.
//
// The application's style applies it to every window.
class VTKeyboardHandoff : public QObject {
public:
    static VTKeyboardHandoff &shared();

    void watch(QApplication *application);
    void unwatch(QApplication *application);

    // The control in `part` that takes the keyboard and stands nearest `stood` (in the part's
    // window); none when the part has none.
    static QWidget *nearestIn(QWidget *part, const QRect &stood);
    // Whether the control can take the keyboard from Tab in its window now.
    static bool takesKeyboard(const QWidget *control);

private:
    VTKeyboardHandoff() = default;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusChanged(QWidget *old, QWidget *now);
    void handOff();

    QPointer<QWidget> window_;
    QRect stood_;
    QList<QPointer<QWidget>> parts_;
    QPointer<QWidget> left_;
    QPointer<QWidget> automatic_;
    Qt::FocusReason lastReason_ = Qt::OtherFocusReason;
    bool dropped_ = false;
    bool pending_ = false;
};
