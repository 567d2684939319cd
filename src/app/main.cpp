#include "core/AppLog.h"
#include "core/StoreLocation.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/proxy/PanelProxyClaims.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "registry/BonjourResolver.h"
#include "registry/ConnectionStore.h"
#include "reports/AppIdentity.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"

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
    // The look comes first, so that the first window is drawn in the operator's scheme.
    DesignFonts::load();
    SymbolIcon::installTheme();
    TypeScale::shared().watchDesktop();
    ThemeManager::shared().install();

    StoreLocation::ensureDirectory();
    ConnectionStore registry;
    AppLog::info(LogSubsystem::app, AppIdentity::launchLine());
    DriverRegistry::registerAll();
    BonjourResolver::installForDrivers();
    PanelProxyClaims::install();
    // The saved SuperSource layouts are read once, after the registry; the SuperSource views
    // share this one store.
    SuperSourceLayoutStore superSourceLayouts;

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
