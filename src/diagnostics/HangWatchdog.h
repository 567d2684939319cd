#pragma once

#include "core/HandOver.h"
#include "diagnostics/CrashRecord.h"

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Watches the main thread from a thread of its own: every second it asks the main thread to
// answer; 2 s without an answer is a hang, whose stack a signal to the main thread captures.
// When the main thread answers again the hang is reported with its measured length. Times come
// from the program's clock, so tests drive tick() on fake time without the thread.
class HangWatchdog : public QObject {
    Q_OBJECT
public:
    // Made on the main thread, whose hangs it watches.
    explicit HangWatchdog(QObject *parent = nullptr);
    ~HangWatchdog() override;

    // Starts the watching thread (once).
    void start();
    // One look: asks for an answer when none is awaited, and captures the stack once an
    // answer is 2 s late. Any thread.
    void tick();

Q_SIGNALS:
    // On the main thread, once it answers again.
    void hang(const CrashRecord &record);

private:
    void answered(qint64 askedAt);
    QList<CrashFrame> captureMainStack();

    std::mutex lock_;
    std::optional<qint64> askedAt_; // guarded by lock_: the unanswered question's time
    bool captured_ = false; // guarded by lock_
    QList<CrashFrame> frames_; // guarded by lock_
    std::condition_variable wake_;
    bool stopping_ = false; // guarded by lock_
    std::thread thread_;
    pthread_t mainThread_;
    // The question to the main thread; one is asked only once the last was answered.
    HandOver<qint64> questions_;
};
