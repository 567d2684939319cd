/*
 * Hooks the application into usage statistics, crash reporting and the report outbox, all reached
 * through their shared instances. Small adapters turn controller and screen events into Analytics
 * calls, and startStatistics() installs them after starting Analytics. startReporting() starts the
 * crash reporter, the outbox and the window tracking, then passes application activation on to the
 * outbox. attach() supplies the connection store from which the secrets to hide are gathered.
 */
#include "ui/feedback/FeedbackSetup.h"

#include "control/ControllerServices.h"
#include "core/RouterVendor.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/FeedbackSecrets.h"
#include "registry/ConnectionStore.h"
#include "reports/Analytics.h"
#include "reports/ReportOutbox.h"
#include "ui/design/ScreenReporter.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/WindowActivationOrder.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// The device controllers count into usage statistics through this.
class StatisticsCounts final : public UsageCounts {
public:
    void connected(RouterVendor vendor) override
    {
        Analytics::shared().connected(RouterVendors::rawValue(vendor));
    }
    void countTake() override { ++Analytics::shared().takeCount; }
    void countSalvoFire() override { ++Analytics::shared().salvoCount; }
};

// The views' screens, once they have stayed a second on screen, go to usage statistics.
class StatisticsScreens final : public ScreenReporter {
public:
    void reportScreen(const QString &name, const QVariantMap &properties) override
    {
        Analytics::shared().screen(name, properties);
    }
};

// Logical size of the primary screen, such as "1920x1080"; a 3840x2160 panel scaled by 2 gives the
// same text, since QScreen::geometry() is in device-independent pixels.
QString screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QStringLiteral("0x0");
    return QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
}
} // namespace

void FeedbackSetup::startStatistics()
{
    Analytics::shared().setScreenSizeSource(&screenSize);
    Analytics::shared().start();
    countUsage();
}

void FeedbackSetup::startReporting()
{
    CrashReporter::shared().start();
    ReportOutbox::shared().start();
    WindowActivationOrder::shared().start();
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &ReportOutbox::shared(),
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             ReportOutbox::shared().applicationBecameActive();
                     });
}

void FeedbackSetup::countUsage()
{
    // Static because only its address is handed over: both adapters must live on after this call.
    static StatisticsCounts counts;
    ControllerServices::shared().usage = &counts;
    static StatisticsScreens screens;
    ScreenReporter::install(&screens);
}

void FeedbackSetup::attach(ConnectionStore &store)
{
    static bool attached = false;
    if (std::exchange(attached, true))
        return;
    // The lambda further down holds the store by reference, so the store must outlive every
    // gathering of secrets.
    FeedbackCenter::shared().setStore(&store);
    // Reports may leave once the device names and addresses they must hide are known.
    CrashReporter::shared().attachSecrets([&store] { return FeedbackSecrets::gather(&store); });
}
