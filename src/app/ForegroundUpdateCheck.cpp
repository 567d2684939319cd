/*
 * Asks the updater for a background check when the application becomes active, unless automatic
 * checks are off or an update is under way.
 */
#include "app/ForegroundUpdateCheck.h"

#include "app/Updater.h"
#include "core/Clock.h"

#include <QGuiApplication>

ForegroundUpdateCheck::ForegroundUpdateCheck(Updater &updater, QObject *parent)
    : QObject(parent)
    , updater_(updater)
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            cameForward();
    });
}

void ForegroundUpdateCheck::cameForward()
{
    if (!updater_.automaticallyChecks() || updater_.updateInProgress())
        return;
    const std::optional<QDateTime> last = updater_.lastCheckDate();
    // After 899 seconds nothing happens, at 900 the check runs. Without a last date the 0 is never
    // weighed, as !last decides.
    const qint64 elapsed = last ? last->secsTo(Clock::now()) : 0;
    if (!last || elapsed >= minimumAgeSeconds || elapsed < 0)
        updater_.checkForUpdatesInBackground();
}

#include "moc_ForegroundUpdateCheck.cpp"
