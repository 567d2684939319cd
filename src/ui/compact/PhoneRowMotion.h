#pragma once

#include "ui/compact/PhonePortRow.h"
#include "ui/design/RowMotion.h"

class ClockTimer;

// The moving parts of a compact list's rows, keyed by port: a row whose current, staged,
// sending, focus or refusal state changes springs from its old look to the new one (the two
// cross-fade, so a refusal line fades in and out), a pressed row dims to 0.62 and back over
// 0.08 s, and the spinner of a sending row turns. Under reduce motion every change shows at
// once and nothing turns.
class PhoneRowMotion : public RowMotionOf<PhonePortRow> {
    Q_OBJECT
public:
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;
    static constexpr int pressMs = 80;
    static constexpr double pressedOpacity = 0.62;
    static constexpr int spinnerStepMs = 80;

    explicit PhoneRowMotion(QObject *parent = nullptr);

    // Whether the change from `before` to `after` is one the row animates.
    static bool springs(const PhonePortRow &before, const PhonePortRow &after);
    // Starts the spring of a row on screen whose look changed.
    void restyle(int key, const PhonePortRow &before, const PhonePortRow &after);
    // The pressed row, or −1: the old one fades back, the new one dims.
    void setPressed(int key) { setMarked(key); }
    int pressed() const { return marked(); }
    // Turns the spinners while some row on screen is sending.
    void setSpinning(bool on);
    bool isSpinning() const;
    int spinnerStep() const { return step_; }

    // How to draw a row now: its old look (none once settled) under the new one at `progress`,
    // and the whole at `opacity`.
    struct Look {
        const PhonePortRow *before = nullptr;
        double progress = 1;
        double opacity = 1;
    };
    Look look(int key) const;

Q_SIGNALS:
    // The spinners turned one step.
    void spun();

private:
    ClockTimer *spinner_;
    int step_ = 0;
};
