#pragma once

#include <QCoro/QCoroTask>

// Starts work that runs on by itself to its end: dropping the task leaves the coroutine frame to
// free itself when it finishes. The coroutine must check, after each suspension, that what it
// works on is still there (a QPointer, a cancel token or a closed flag).
inline void runDetached(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}
