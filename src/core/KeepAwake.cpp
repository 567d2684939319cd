#include "core/KeepAwake.h"

#include "core/KeepAwakeInhibitor.h"
#include "core/LogindInhibitor.h"

#include <QHash>
#include <QMutex>

namespace {

struct Holders {
    QMutex lock;
    QHash<QUuid, QString> reasons; // holder → its reason
    QHash<QString, int> counts; // reason → holders giving it
    KeepAwakeInhibitor *installed = nullptr;

    KeepAwakeInhibitor &inhibitor()
    {
        static LogindInhibitor *const logind = new LogindInhibitor;
        return installed ? *installed : *logind;
    }
};

// Never destroyed, nor is the login manager's lock holder: work may let go of its hold while the
// process ends, from the destructor of another static, whichever of them was made first. The
// system ends what is still held when the process does.
Holders &state()
{
    static Holders *const holders = new Holders;
    return *holders;
}

} // namespace

void KeepAwake::set(bool on, const QUuid &holder, const QString &reason)
{
    Holders &s = state();
    // Begin and end run inside the lock so that two racing callers can neither begin two
    // holds for one reason nor end one twice.
    QMutexLocker locker(&s.lock);
    if (on == s.reasons.contains(holder))
        return;
    if (on) {
        s.reasons.insert(holder, reason);
        if (++s.counts[reason] == 1)
            s.inhibitor().begin(reason);
        return;
    }
    const QString given = s.reasons.take(holder);
    if (--s.counts[given] == 0) {
        s.counts.remove(given);
        s.inhibitor().end(given);
    }
}

void KeepAwake::install(KeepAwakeInhibitor *inhibitor)
{
    Holders &s = state();
    QMutexLocker locker(&s.lock);
    for (auto held = s.counts.cbegin(); held != s.counts.cend(); ++held)
        s.inhibitor().end(held.key());
    s.reasons.clear();
    s.counts.clear();
    s.installed = inhibitor;
}
