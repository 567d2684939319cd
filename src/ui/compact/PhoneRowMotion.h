#pragma once

#include "ui/compact/PhonePortRow.h"

#include <QAbstractAnimation>
#include <QHash>
#include <QList>

class ClockTimer;

// The moving parts of a compact list's rows, keyed by port: a row whose current, staged,
// sending, focus or refusal state changes springs from its old look to the new one (the two
// cross-fade, so a refusal line fades in and out), a pressed row dims to 0.62 and back over
// 0.08 s, and the spinner of a sending row turns. Under reduce motion every change shows at
// once and nothing turns. One animation drives every row, so a burst of changes costs no
// more than the rows on screen.
class PhoneRowMotion : public QAbstractAnimation {
    Q_OBJECT
public:
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;
    static constexpr int pressMs = 80;
    static constexpr double pressedOpacity = 0.62;
    static constexpr int spinnerStepMs = 80;

    explicit PhoneRowMotion(QObject *parent = nullptr);

    int duration() const override { return -1; }

    // Whether the change from `before` to `after` is one the row animates.
    static bool springs(const PhonePortRow &before, const PhonePortRow &after);
    // Starts the spring of a row on screen whose look changed.
    void restyle(int key, const PhonePortRow &before, const PhonePortRow &after);
    // The pressed row, or −1: the old one fades back, the new one dims.
    void setPressed(int key);
    int pressed() const { return pressed_; }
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
    bool isSettling(int key) const { return springs_.contains(key); }

Q_SIGNALS:
    // Rows whose drawing moved on this frame (their last frame included).
    void frame(const QList<int> &keys);
    // The spinners turned one step.
    void spun();

protected:
    void updateCurrentTime(int ms) override;

private:
    struct Spring {
        PhonePortRow before;
        int start;
    };
    struct Fade {
        double from;
        double to;
        int start;
    };

    int now() const;
    void run();
    double springProgress(const Spring &spring) const;
    double fadeOpacity(const Fade &fade) const;

    QHash<int, Spring> springs_;
    QHash<int, Fade> fades_;
    int pressed_ = -1;
    ClockTimer *spinner_;
    int step_ = 0;
};
