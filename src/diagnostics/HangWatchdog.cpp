/*
 * Finds hangs by putting a question to the main thread from a thread of its own and looking about
 * once a second whether it was answered. A question open for 2000 ms or more makes the watchdog
 * take the main thread's stack, by a signal whose handler fills a static array. The answer clears
 * the state and, if a stack was asked for, emits the record, so a hang is reported once it is
 * over. `lock_` guards the state both threads share.
 */
#include "diagnostics/HangWatchdog.h"

#include "core/Clock.h"
#include "diagnostics/LoadedImages.h"
#include "reports/AppIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <execinfo.h>
#include <pthread.h>
#include <time.h>

namespace {

constexpr qint64 askEveryMs = 1000;
// Checked once per tick: a question put at 0 is too young at about 1000 ms and is acted on at
// about 2000 ms.
constexpr qint64 hangAfterMs = 2000;
constexpr int hangStackDepth = 64;

// Filled by the stack signal's handler on the main thread; read by the watchdog afterwards.
void *stackAddresses[hangStackDepth + 4];
// -1 until the handler has run. The count is stored after the addresses, so a reader that sees 0
// or more may read the array.
std::atomic<int> stackCount{-1};

int stackSignal()
{
    return SIGRTMIN + 2;
}

void onStackSignal(int)
{
    stackCount.store(::backtrace(stackAddresses, hangStackDepth + 4));
}

void installStackHandler()
{
    static const bool installed = [] {
        // The first call of backtrace may load a library and allocate memory, which a signal
        // handler must not do, so it is made here beforehand.
        void *warm[2];
        ::backtrace(warm, 2);
        struct sigaction action { };
        action.sa_handler = onStackSignal;
        // Lets system calls that can be restarted go on after the signal instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(stackSignal(), &action, nullptr) == 0;
    }();
    (void)installed;
}

QList<CrashFrame> hangFramesOf(void *const *addresses, int count)
{
    const QList<LoadedImage> images = LoadedImages::current();
    // The array has 68 places, so after the two skipped frames up to 66 remain, cut to 64. A count
    // of 1 or 2 gives an empty list.
    QList<CrashFrame> frames;
    // The first two are the stack handler and the signal trampoline.
    for (int i = std::min(count, 2); i < count && frames.size() < hangStackDepth; ++i) {
        const quintptr address = quintptr(addresses[i]);
        const std::optional<LoadedImage> image = LoadedImages::containing(images, address);
        frames.append({image ? image->name : QStringLiteral("?"), image ? image->buildID : QString(),
                       image ? address - image->base : 0, LoadedImages::symbolAt(address, true)});
    }
    return frames;
}

} // namespace

// Must run on the main thread: the calling thread is the one that gets watched and signalled.
HangWatchdog::HangWatchdog(QObject *parent)
    : QObject(parent)
    , mainThread_(::pthread_self())
    , questions_(this, [this](qint64 askedAt) { answered(askedAt); })
{
    installStackHandler();
}

HangWatchdog::~HangWatchdog()
{
    {
        // Set under the lock so that the thread cannot miss it between testing the flag and
        // starting to wait.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void HangWatchdog::start()
{
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "hang watchdog");
        std::unique_lock guard(lock_);
        while (!stopping_) {
            // `tick` takes the lock itself, so it must be free here.
            guard.unlock();
            tick();
            guard.lock();
            wake_.wait_for(guard, std::chrono::milliseconds(askEveryMs), [this] { return stopping_; });
        }
    });
}

void HangWatchdog::tick()
{
    const qint64 now = Clock::monotonicMs();
    std::unique_lock guard(lock_);
    if (!askedAt_) {
        askedAt_ = now;
        questions_.post(now);
        return;
    }
    // `captured_` stays set until the answer, so one hang is sampled once however long it lasts.
    if (captured_ || now - *askedAt_ < hangAfterMs)
        return;
    captured_ = true;
    // Taking the stack can last 200 ms or more; an answer arriving meanwhile must not have to wait
    // for the lock.
    guard.unlock();
    QList<CrashFrame> frames = captureMainStack();
    guard.lock();
    frames_ = std::move(frames);
}

QList<CrashFrame> HangWatchdog::captureMainStack()
{
    stackCount.store(-1);
    // Aimed at one thread, since backtrace shows the stack of the thread that runs the handler.
    if (::pthread_kill(mainThread_, stackSignal()) != 0)
        return {};
    // The handler runs as soon as the main thread is scheduled; a thread stuck in the kernel
    // may take a moment.
    for (int i = 0; i < 200 && stackCount.load() < 0; ++i) {
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    const int count = stackCount.load();
    return count > 0 ? hangFramesOf(stackAddresses, count) : QList<CrashFrame>();
}

void HangWatchdog::answered(qint64 askedAt)
{
    const qint64 now = Clock::monotonicMs();
    std::unique_lock guard(lock_);
    const bool hung = captured_;
    QList<CrashFrame> frames = std::move(frames_);
    askedAt_.reset();
    captured_ = false;
    frames_.clear();
    // Released before the record is built and emitted, so the receivers run without the lock.
    guard.unlock();
    if (!hung)
        return;
    CrashRecord record;
    record.source = CrashRecord::Source::metrickit;
    record.kind = CrashRecord::Kind::hang;
    // Counted from the question and not from the moment the thread stopped: asked at 5000 and
    // answered at 8500 gives 3500 ms.
    record.durationMs = now - askedAt;
    record.occurredAt = Clock::now();
    record.appVersion = AppIdentity::version();
    record.build = AppIdentity::build();
    record.osVersion = AppIdentity::osVersion();
    record.threads = {{true, QStringLiteral("main"), frames}};
    // The running program names its own frames; the record is read back by other processes.
    record.appImage = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // With no frames an empty one stands in, and the key ends in "::0" after the seconds.
    const CrashFrame first = frames.value(0, CrashFrame{QString(), QString(), 0, QString()});
    record.incidentKey = QStringLiteral("mk:hang:") + QString::number(record.occurredAt.toSecsSinceEpoch()) +
        u':' + first.uuid + u':' + QString::number(first.offset);
    Q_EMIT hang(record);
}

#include "moc_HangWatchdog.cpp"
