#pragma once

#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// Runs blocking work on a pool and hands its result to `apply` on the thread of `context`. When
// the context is gone by then, the result is dropped: a released engine is never called back.
template <typename Work, typename Apply>
void runThenApply(QThreadPool &pool, QObject *context, Work work, Apply apply)
{
    QtConcurrent::run(&pool, std::move(work)).then(context, std::move(apply));
}
