#pragma once

#include <QBasicTimer>
#include <QObject>

class TimerScheduler;

// The program's timer for watchdogs, keep-alives, debounces, expiries and periodic loops.
// Started under the system clock it runs on the event loop like a QTimer; started while a
// clock with a TimerScheduler is installed it fires only when that scheduler says, so tests run on
// fake time.
// Like QTimer it repeats unless made single-shot, and start() restarts a running timer.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    enum class Kind { singleShot, repeating };

    explicit ClockTimer(QObject *parent = nullptr);
    ClockTimer(qint64 intervalMs, Kind kind, QObject *parent = nullptr);
    ~ClockTimer() override;

    qint64 interval() const { return interval_; }
    void setInterval(qint64 ms); // negative counts as 0; a running timer restarts
    bool isSingleShot() const { return singleShot_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isActive() const;

    // For the TimerScheduler that holds this timer: its deadline has come (the scheduler has
    // already let go of it), or the scheduler is going away and forgets it.
    void fireScheduled(TimerScheduler &scheduler, qint64 deadline);
    void forgetScheduler() { scheduler_ = nullptr; }

public Q_SLOTS:
    void start();
    void start(qint64 ms);
    void stop();

Q_SIGNALS:
    void timeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void armReal(qint64 ms);
    void scheduleOn(TimerScheduler &scheduler, qint64 deadline);

    QBasicTimer real_;
    TimerScheduler *scheduler_ = nullptr; // set while scheduled on a clock other than the event loop's
    qint64 interval_ = 0;
    qint64 realRemainderMs_ = 0; // what is left of an interval longer than one event-loop timer
    bool singleShot_ = false;
};
