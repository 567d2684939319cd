#include "app/MainWindow.h"
#include "app/VantrelApp.h"
#include "core/StoreLocation.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/proxy/PanelProxyClaims.h"
#include "registry/BonjourResolver.h"
#include "reports/AppIdentity.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"

#include <QApplication>
#include <QLoggingCategory>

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
    DriverRegistry::registerAll();
    BonjourResolver::installForDrivers();
    PanelProxyClaims::install();

    VantrelApp vantrel;
    vantrel.newWindow()->show();
    return QApplication::exec();
}
