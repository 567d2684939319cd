#include "core/AppLog.h"
#include "core/StoreLocation.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/proxy/PanelProxyClaims.h"
#include "registry/BonjourResolver.h"
#include "registry/ConnectionStore.h"
#include "reports/AppIdentity.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(AppIdentity::version());
    // Debug lines still reach the application log's ring and file; only the console is spared.
    QLoggingCategory::setFilterRules(QStringLiteral("vantrel.*.debug=false"));

    StoreLocation::ensureDirectory();
    ConnectionStore registry;
    AppLog::info(LogSubsystem::app, AppIdentity::launchLine());
    DriverRegistry::registerAll();
    BonjourResolver::installForDrivers();
    PanelProxyClaims::install();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(1100, 720);
    window.show();
    // The window's launch work: capture cards and record prefixes are watched from the start;
    // saved devices are connected a moment later, so the window is drawn first.
    registry.startWatchingCaptureDevices();
    registry.startRecordPrefixRollover();
    QTimer::singleShot(200, &registry, [&registry] { registry.autoConnectOnLaunch(true); });
    return QApplication::exec();
}
