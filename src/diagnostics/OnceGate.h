#pragma once

#include "core/Wakeup.h"
#include "diagnostics/DiagnosticSection.h"

#include <QObject>

#include <optional>

// Hands over the first of the results racing for it: a provider's section or the note that the
// provider ran out of time. Later results are dropped. Main thread.
class OnceGate : public QObject {
    Q_OBJECT
public:
    using Value = std::optional<DiagnosticSection>;

    void resolve(const Value &value)
    {
        if (resolved_)
            return;
        resolved_ = true;
        value_ = value;
        resolution_.wake();
    }
    bool isResolved() const { return resolved_; }
    const Value &value() const { return value_; }
    // Awaited as Wakeup::wait() is: true once woken by the resolution.
    [[nodiscard]] Wakeup::Awaiter resolution() { return resolution_.wait(); }

private:
    Wakeup resolution_; // first, so that it outlives what wakes it
    bool resolved_ = false;
    Value value_;
};
