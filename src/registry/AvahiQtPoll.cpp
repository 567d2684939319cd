#include "registry/AvahiQtPoll.h"

#include "core/TurnReader.h"

#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>

#include <algorithm>

// The library frees watches and timeouts from inside their own callbacks, so a notifier or
// timer is never deleted while it may be emitting: it is switched off and left to deleteLater,
// and its handler touches nothing after the callback returns.
struct AvahiWatch {
    int fd;
    AvahiWatchEvent events;
    AvahiWatchEvent happened;
    AvahiWatchCallback callback;
    void *userdata;
    TurnReader *read = nullptr;
    QSocketNotifier *write = nullptr;
};

struct AvahiTimeout {
    QTimer *timer;
    AvahiTimeoutCallback callback;
    void *userdata;
};

namespace {

void retire(QObject *object)
{
    if (object)
        object->deleteLater();
}

void call(AvahiWatch *w, AvahiWatchEvent event)
{
    w->happened = event;
    w->callback(w, w->fd, event, w->userdata);
}

// Each notice of input is one pass of the library's own reading.
TurnReader *reader(AvahiWatch *w)
{
    return TurnReader::notices(w->fd, nullptr, QStringLiteral("Bonjour"), 1, [w] {
        call(w, AVAHI_WATCH_IN);
        return false;
    });
}

QSocketNotifier *writer(AvahiWatch *w)
{
    auto *n = new QSocketNotifier(w->fd, QSocketNotifier::Write);
    QObject::connect(n, &QSocketNotifier::activated, n, [w] { call(w, AVAHI_WATCH_OUT); });
    return n;
}

void watchUpdate(AvahiWatch *w, AvahiWatchEvent events)
{
    w->events = events;
    const bool wantRead = events & (AVAHI_WATCH_IN | AVAHI_WATCH_ERR | AVAHI_WATCH_HUP);
    const bool wantWrite = events & AVAHI_WATCH_OUT;
    if (wantRead && !w->read)
        w->read = reader(w);
    if (wantWrite && !w->write)
        w->write = writer(w);
    if (w->read)
        w->read->setEnabled(wantRead);
    if (w->write)
        w->write->setEnabled(wantWrite);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void *userdata)
{
    auto *w = new AvahiWatch{fd, AvahiWatchEvent(0), AvahiWatchEvent(0), callback, userdata};
    watchUpdate(w, events);
    return w;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *w)
{
    return w->happened;
}

void watchFree(AvahiWatch *w)
{
    if (w->read)
        w->read->setEnabled(false);
    if (w->write)
        w->write->setEnabled(false);
    retire(w->read);
    retire(w->write);
    delete w;
}

void timeoutUpdate(AvahiTimeout *t, const struct timeval *tv)
{
    if (!tv) {
        t->timer->stop();
        return;
    }
    // The library gives an absolute time on the wall clock it reads itself, so these timers
    // run on real time, never on the program's test clock.
    const AvahiUsec left = -avahi_age(tv);
    t->timer->start(int(std::clamp<AvahiUsec>((left + 999) / 1000, 0, 24 * 3600 * 1000)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback,
                         void *userdata)
{
    auto *t = new AvahiTimeout{new QTimer, callback, userdata};
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    timeoutUpdate(t, tv);
    return t;
}

void timeoutFree(AvahiTimeout *t)
{
    t->timer->stop();
    retire(t->timer);
    delete t;
}

} // namespace

AvahiQtPoll::AvahiQtPoll()
    : poll_{nullptr, watchNew, watchUpdate, watchGetEvents, watchFree, timeoutNew, timeoutUpdate, timeoutFree}
{ }
