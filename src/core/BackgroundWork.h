#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace BackgroundWork {
// The pool of the program's own short background work: scaling a picture, reading a file the
// operator chose, building a report. Never the toolkit's global pool: Qt's painter fills large
// areas on that pool's threads while the window waits for them, so work holding its threads holds
// the window's painting (on a machine of two processors it has two).
QThreadPool &pool();
} // namespace BackgroundWork

// Runs blocking work on a pool and hands its result to `apply` on the thread of `context`, always
// in a later turn of its event loop, never inside the call that started the work (work that ends
// at once would otherwise be applied before its starter returns). The result comes through a
// watcher the context owns, so when the context is gone by then the result is dropped: a released
// engine is never called back, and nothing is left waiting on a context that no longer exists.
template <typename Work, typename Apply>
void runThenApply(QThreadPool &pool, QObject *context, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work>;
    auto *watcher = new QFutureWatcher<Result>(context);
    // A watcher learns of its future through posted events, even of one already finished, so
    // `finished` never arrives inside this call.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, apply] {
        watcher->deleteLater();
        // Work a pool dropped before it started has no result to hand on.
        if (!watcher->isCanceled())
            apply(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
}
