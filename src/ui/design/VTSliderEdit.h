#pragma once

#include <QObject>

#include <optional>

class QAbstractSlider;

// The edits an operator makes with a slider that writes to a device, each reported once when it
// ends: a drag, or a press on the groove, when the button comes up; a key when it is released, so
// that a held key that repeats is one edit. An edit that ends where it began carries no value. A
// value set in one step outside those (assistive technology) is an edit of its own, reported at
// once; the view shows the device's values with the slider's signals blocked, so those are never
// edits. The wheel never moves a slider (VTWheelRule), so a notch is no edit either.
class VTSliderEdit : public QObject {
    Q_OBJECT
public:
    explicit VTSliderEdit(QAbstractSlider *slider);

    // While the pointer or a key holds the slider: a report of the device's value waits.
    bool inProgress() const { return begun_.has_value(); }

Q_SIGNALS:
    // An edit has begun: what the device reports now is what the edit was made against.
    void began();
    // The value to send, or none when the edit ended where it began.
    void ended(std::optional<int> value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press();
    void release();
    void begin();
    void end();

    QAbstractSlider *slider_;
    std::optional<int> begun_;
    bool pointerDown_ = false;
    bool keyDown_ = false;
};
