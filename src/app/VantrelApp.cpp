#include "app/VantrelApp.h"

#include "app/AboutWindow.h"
#include "app/AppActions.h"
#include "app/AppIcon.h"
#include "app/AppMenus.h"
#include "app/AppShortcuts.h"
#include "app/AppcastUpdater.h"
#include "app/ForegroundUpdateCheck.h"
#include "app/LiveFeedChecker.h"
#include "app/MainWindow.h"
#include "app/OpeningFocus.h"
#include "app/QuitPath.h"
#include "app/SettingsWindow.h"
#include "app/StartupTrace.h"
#include "app/TextEditTracker.h"
#include "app/WindowMemory.h"
#include "app/WindowPlacement.h"
#include "core/AppLog.h"
#include "core/HeapPolicy.h"
#include "core/TypingUndo.h"
#include "core/UndoManager.h"
#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "reports/Analytics.h"
#include "reports/AppIdentity.h"
#include "sync/ConfigTransferService.h"
#include "sync/TransferPrompt.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>

VantrelApp::VantrelApp(const QString &storeFolder, std::unique_ptr<Updater> updater, ShellHooks hooks,
                       QObject *parent)
    : QObject(parent)
    , storeFolder_(storeFolder)
    , hooks_(std::move(hooks))
    , updater_(std::move(updater))
{
    HeapPolicy::install();
    // Every window, the About window among them, and the window manager show this icon.
    QApplication::setWindowIcon(AppIcon::make());
    // The installed desktop entry is "vantrel.desktop": the desktop pairs the windows with it by
    // this name (the task switcher's name and icon), where it does not go by the window class.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel"));
    // Every window and sheet opens over the window it was asked from, inside the screen.
    qApp->installEventFilter(new WindowPlacement(this));
    qApp->installEventFilter(new OpeningFocus(this));
    // The registry is made on its first read, when the first window is built.
    StartupTrace::note(QStringLiteral("store"));
    // "appTheme" is followed by the theme manager, which every window's palette comes from.
    ThemeManager::shared().install();
    StartupTrace::note(QStringLiteral("theme"));
    quit_ = new QuitPath(this);
    quit_->setReopen([this] {
        if (windows_.isEmpty())
            newWindow()->show();
    });
    StartupTrace::note(QStringLiteral("quit guard"));
    Analytics::shared();
    if (hooks_.startStatistics)
        hooks_.startStatistics();
    StartupTrace::note(QStringLiteral("usage statistics"));
    AppLog::info(LogSubsystem::app, AppIdentity::launchLine());
    StartupTrace::note(QStringLiteral("launch line"));
    // Unexpected errors from here on are counted for error reports.
    if (hooks_.startReporting)
        hooks_.startReporting();
    StartupTrace::note(QStringLiteral("crash reports and outbox"));
    TypingUndo::shared().start();
    StartupTrace::note(QStringLiteral("typing undo"));
    if (!updater_)
        updater_ = std::make_unique<AppcastUpdater>(LiveFeedChecker::defaultFeedUrl());
    StartupTrace::note(QStringLiteral("updater"));
    updater_->setCheckInterval(AppcastUpdater::defaultIntervalSeconds);
    StartupTrace::note(QStringLiteral("update interval"));
    foreground_ = new ForegroundUpdateCheck(*updater_, this);
    StartupTrace::note(QStringLiteral("foreground update check"));
}

VantrelApp::~VantrelApp()
{
    // Each deletion removes its window from `windows_`: walk a copy.
    const QList<QPointer<MainWindow>> windows = windows_;
    for (const QPointer<MainWindow> &window : windows)
        delete window.data();
    delete about_.data();
    delete settings_.data();
}

ConnectionStore &VantrelApp::store()
{
    if (!store_) {
        store_ = storeFolder_.isEmpty() ? std::make_unique<ConnectionStore>()
                                        : std::make_unique<ConnectionStore>(storeFolder_);
        typing_ = new TextEditTracker(TypingUndo::shared(), *store_, this);
    }
    return *store_;
}

AppActions VantrelApp::actions()
{
    AppActions actions;
    actions.newWindow = [this] { newWindow()->show(); };
    actions.quit = [this](QWidget *window) { requestQuit(window); };
    actions.showSettings = [this](QWidget *window) { showSettings(window); };
    actions.showAbout = [this](QWidget *window) { showAbout(window); };
    actions.checkForUpdates = [this] { updater_->checkForUpdates(); };
    actions.canCheckForUpdates = [this] { return updater_->canCheckForUpdates(); };
    // The transfer items wait for the configuration-transfer service.
    if (ConfigTransferService::installed()) {
        actions.exportConfiguration = [this] {
            store().setTransferPrompt(TransferPrompt{TransferPrompt::ExportPicker{}});
        };
        actions.importConfiguration = [this](QWidget *window) { importConfiguration(window); };
    }
    return actions;
}

// The main window in front: the active one, else the last shown; none when none is shown.
QWidget *VantrelApp::frontWindow() const
{
    QWidget *last = nullptr;
    for (const QPointer<MainWindow> &each : windows_) {
        if (each && each->isVisible() && each->isActiveWindow())
            return each;
        last = each && each->isVisible() ? each.data() : last;
    }
    return last;
}

MainWindow *VantrelApp::newWindow()
{
    auto *window = new MainWindow(store(), TypingUndo::shared(), actions(), hooks_);
    // The first window comes back as the last one closed was; another one opens a step from the
    // window in front, wholly on the screen, not on top of it.
    if (QWidget *front = frontWindow())
        WindowMemory::cascade(*window, *front);
    else
        WindowMemory::restore(*window);
    windows_.append(window);
    connect(window, &MainWindow::firstShown, this, &VantrelApp::firstShown);
    connect(window, &MainWindow::closing, this, [this, window] { windowClosed(window); });
    connect(window, &MainWindow::undoPointed, this, [this] {
        for (const QPointer<MainWindow> &each : std::as_const(windows_)) {
            if (each)
                each->menus().invalidate();
        }
    });
    connect(updater_.get(), &Updater::canCheckChanged, &window->menus(), &AppMenus::invalidate);
    return window;
}

// The diagnostics side is attached once per process, whichever window shows first.
void VantrelApp::firstShown()
{
    if (attached_)
        return;
    attached_ = true;
    if (hooks_.attach)
        hooks_.attach(store());
    StartupTrace::note(QStringLiteral("attach"));
}

void VantrelApp::windowClosed(MainWindow *window)
{
    windows_.removeIf([window](const QPointer<MainWindow> &each) { return !each || each.data() == window; });
    // A closed window's history is gone with it (the stores hold it weakly); the stores must
    // not be left without one while another window is open.
    ConnectionStore &registry = store();
    if (registry.undoManager())
        return;
    registry.groups().setUndoManager(nullptr);
    for (const QPointer<MainWindow> &each : std::as_const(windows_)) {
        if (each && each->isActiveWindow()) {
            each->pointUndoHere();
            return;
        }
    }
    if (!windows_.isEmpty())
        windows_.constLast()->pointUndoHere();
}

AboutWindow *VantrelApp::showAbout(QWidget *opener)
{
    if (!about_) {
        about_ = new AboutWindow([this] { updater_->checkForUpdates(); });
        AppShortcuts::equip(*about_, actions());
    }
    AppShortcuts::present(*about_, opener ? opener : QApplication::activeWindow());
    return about_;
}

SettingsWindow *VantrelApp::showSettings(QWidget *opener)
{
    if (!settings_) {
        settings_ = new SettingsWindow(store(), updater_.get());
        AppShortcuts::equip(*settings_, actions());
    }
    AppShortcuts::present(*settings_, opener ? opener : QApplication::activeWindow());
    return settings_;
}

void VantrelApp::requestQuit(QWidget *window)
{
    quit_->requestQuit(window);
}

void VantrelApp::importConfiguration(QWidget *window)
{
    ConfigTransferService *service = ConfigTransferService::installed();
    if (!service)
        return;
    if (std::optional<ConfigArchive> archive = service->pickAndDecode(window))
        store().setTransferPrompt(TransferPrompt{TransferPrompt::ImportPreview{*archive}});
}

#include "moc_VantrelApp.cpp"
