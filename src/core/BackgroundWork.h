#pragma once

#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Runs blocking work on a pool and hands its result to `apply` on the thread of `context`, always
// in a later turn of its event loop, never inside the call that started the work (work that ends
// at once would otherwise be applied before its starter returns). When the context is gone by
// then, the result is dropped: a released engine is never called back.
template <typename Work, typename Apply>
void runThenApply(QThreadPool &pool, QObject *context, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work>;
    QtConcurrent::run(&pool, std::move(work)).then(context, [context, apply](Result result) {
        QMetaObject::invokeMethod(
            context, [apply, result = std::move(result)] { apply(result); }, Qt::QueuedConnection);
    });
}
