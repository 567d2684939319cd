#include "ShellConfig.h"
#include "app/ConfigTransferInstall.h"
#include "app/MainWindow.h"
#include "app/ShellHooks.h"
#include "app/VantrelApp.h"
#include "app/views/AppViews.h"
#include "core/ProcessEnd.h"
#include "core/StoreLocation.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/StoreDiagnostics.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/proxy/PanelProxyClaims.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "links/engine/LinkEngine.h"
#include "osc/OSCGroupRunner.h"
#include "osc/OSCServer.h"
#include "registry/BonjourResolver.h"
#include "reports/AppIdentity.h"
#include "sync/service/PeerSync.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/feedback/FeedbackSetup.h"
#include "ui/feedback/FeedbackViews.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {

// Everything the application is, from its first read of the stores to the end of its event loop;
// the objects made here are gone when it returns.
int runVantrel()
{
    // "App open for" and "CPU since launch" in problem reports count from here.
    BuiltInDiagnostics::markStarted();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(AppIdentity::version());
    // Debug lines still reach the application log's ring and file; only the console is spared.
    QLoggingCategory::setFilterRules(QStringLiteral("vantrel.*.debug=false"));
    // Fonts and symbols come first; the application applies the operator's scheme before any window.
    DesignFonts::load();
    SymbolIcon::installTheme();
    TypeScale::shared().watchDesktop();
    DesignFonts::followTextSize();

    StoreLocation::ensureDirectory();
    DriverRegistry::registerAll();
    BonjourResolver::installForDrivers();
    PanelProxyClaims::install();
    installConfigTransferDialogs();
    FeedbackViews::install({QString::fromUtf8(ShellConfig::webDomain),
                            QString::fromUtf8(ShellConfig::homePage),
                            QString::fromUtf8(ShellConfig::privacyPage)});
    // The saved SuperSource layouts are read once, after the registry; the SuperSource views
    // share this one store.
    SuperSourceLayoutStore superSourceLayouts;

    // Links, once a window's launch hands them the registry; the engine puts out lamps of deleted
    // devices. Group commands over OSC go through the group panel's own fan-out, so they show in its
    // report.
    LinkEngine links;
    OSCGroupRunner groupCommands;
    OSCServer::shared().setGroupFanOut(&groupCommands);
    ShellHooks hooks;
    hooks.startStatistics = FeedbackSetup::startStatistics;
    hooks.startReporting = FeedbackSetup::startReporting;
    hooks.attach = [](ConnectionStore &store) {
        FeedbackSetup::attach(store);
        // Problem reports describe the equipment once the registry is up.
        StoreDiagnostics::registerProviders(&store, DiagnosticsCollector::shared(), [] {
            StoreDiagnostics::EraseTally tally;
            for (const auto &job : HyperDeckEraseRunner::shared().jobs()) {
                ++tally.jobs;
                tally.running += job.isRunning() ? 1 : 0;
            }
            return tally;
        });
    };
    hooks.startLinks = [&links](ConnectionStore &store) {
        links.setRegistry(&store);
        links.start();
    };
    hooks.startOsc = [](ConnectionStore &store) {
        OSCServer::shared().setStore(&store);
        OSCServer::shared().applyPreferences();
    };
    hooks.restorePeerSync = [](ConnectionStore &store) { PeerSync::shared().restore(store); };

    VantrelApp vantrel({}, nullptr, std::move(hooks));
    // The views fill their slots before the first window places them.
    AppViews::install([&vantrel]() -> ConnectionStore & { return vantrel.store(); }, &superSourceLayouts);
    vantrel.newWindow()->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DesignAccessibility::includePopovers();
    const int code = runVantrel();
    // Once the windows, devices and stores are gone nothing is left but to write the journals:
    // the process ends there rather than wait on a lookup or a peer that may never answer.
    ProcessEnd::now(code);
}
