#pragma once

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
        Q_EMIT resolvedOnce();
    }
    bool isResolved() const { return resolved_; }
    const Value &value() const { return value_; }

Q_SIGNALS:
    void resolvedOnce();

private:
    bool resolved_ = false;
    Value value_;
};
