#pragma once

#include <QString>

// The system service that keeps the computer from idling into sleep, one hold per reason.
// KeepAwake calls begin when the first piece of work with a reason wants the computer awake and
// end with the same reason when the last one is done, never two begins for one reason without
// an end between them.
class KeepAwakeInhibitor {
public:
    virtual ~KeepAwakeInhibitor() = default;
    virtual void begin(const QString &reason) = 0;
    virtual void end(const QString &reason) = 0;
};
