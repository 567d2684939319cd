#pragma once

#include "core/KeepAwakeInhibitor.h"

#include <QDBusUnixFileDescriptor>
#include <QHash>

// Keeps the computer awake through inhibitor locks of the login manager, one per reason. A lock
// lasts as long as the descriptor it hands out stays open. Without the login manager (no system bus,
// or a refused call) nothing is held, and that is noted once in the log.
class LogindInhibitor : public KeepAwakeInhibitor {
public:
    void begin(const QString &reason) override;
    void end(const QString &reason) override;

private:
    void noteUnavailable(const QString &why);

    QHash<QString, QDBusUnixFileDescriptor> locks_;
    bool notedUnavailable_ = false;
};
