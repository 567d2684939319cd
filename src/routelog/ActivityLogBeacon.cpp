/*
 * Holds one process-wide change counter, whose signal fires when the number really moves.
 */
#include "routelog/ActivityLogBeacon.h"

#include <QCoreApplication>
#include <QMetaMethod>

ActivityLogBeacon &ActivityLogBeacon::shared()
{
    static ActivityLogBeacon *beacon = [] {
        auto *made = new ActivityLogBeacon;
        // The first caller may be on another thread, and queued calls run on the thread the object
        // belongs to.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *beacon;
}

void ActivityLogBeacon::setGeneration(qint64 generation)
{
    if (generation == generation_)
        return;
    generation_ = generation;
    Q_EMIT generationChanged();
}

#include "moc_ActivityLogBeacon.cpp"
