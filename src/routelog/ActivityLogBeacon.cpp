#include "routelog/ActivityLogBeacon.h"

#include "core/ViewReads.h"
#include <QCoreApplication>
#include <QMetaMethod>

ActivityLogBeacon &ActivityLogBeacon::shared()
{
    static ActivityLogBeacon *beacon = [] {
        auto *made = new ActivityLogBeacon;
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

void ActivityLogBeacon::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&ActivityLogBeacon::generationChanged))
        ViewReads::note(ViewRead::Fact::activity);
}

#include "moc_ActivityLogBeacon.cpp"
