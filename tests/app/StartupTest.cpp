#include "AppFixture.h"

#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/ShellHooks.h"
#include "app/StartupTrace.h"
#include "app/VantrelApp.h"
#include "registry/ConnectionStore.h"

#include <QTest>

namespace {
QStringList windowSteps(const QStringList &steps)
{
    QStringList found;
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("window: ")) || step == QLatin1String("attach"))
            found.append(step);
    }
    return found;
}

// Every service hook notes itself in the trace, so its place among the steps shows.
ShellHooks tracedHooks(QList<ConnectionStore *> &stores)
{
    const auto noting = [&stores](const QString &name) {
        return [&stores, name](ConnectionStore &store) {
            stores.append(&store);
            StartupTrace::note(name);
        };
    };
    ShellHooks hooks;
    hooks.startStatistics = [] { StartupTrace::note(QStringLiteral("started: statistics")); };
    hooks.startReporting = [] { StartupTrace::note(QStringLiteral("started: reporting")); };
    hooks.attach = noting(QStringLiteral("window: attached"));
    hooks.startLinks = noting(QStringLiteral("window: links started"));
    hooks.startOsc = noting(QStringLiteral("window: OSC started"));
    hooks.restorePeerSync = noting(QStringLiteral("window: peer sync restored"));
    return hooks;
}
} // namespace

TEST_F(AppFixture, StartUpRunsItsStepsInOrderAndEachWindowItsLaunchOnce)
{
    StartupTrace::clear();
    auto updater = std::make_unique<FakeUpdater>();
    FakeUpdater *fake = updater.get();
    QList<ConnectionStore *> stores;
    VantrelApp app(storeFolder(), std::move(updater), tracedHooks(stores));
    EXPECT_EQ(StartupTrace::steps(),
              (QStringList{"store", "theme", "quit guard", "started: statistics", "usage statistics",
                           "launch line", "started: reporting", "crash reports and outbox", "typing undo",
                           "updater", "update interval", "foreground update check"}));
    EXPECT_EQ(fake->interval, 3600);

    StartupTrace::clear();
    MainWindow *first = app.newWindow();
    first->show();
    QTest::qWait(0);
    const QStringList launch{"window: attached",       "attach",
                             "window: layout report",  "window: undo history",
                             "window: links started",  "window: link engine",
                             "window: capture watch",  "window: record-prefix rollover",
                             "window: launch connect", "window: OSC started",
                             "window: OSC server",     "window: peer sync restored",
                             "window: peer sync"};
    EXPECT_EQ(windowSteps(StartupTrace::steps()), launch);
    EXPECT_EQ(app.store().undoManager(), &first->undoManager());

    // A second window runs its own launch but attaches nothing again, and both show one list.
    StartupTrace::clear();
    MainWindow *second = app.newWindow();
    second->show();
    QTest::qWait(0);
    EXPECT_EQ(windowSteps(StartupTrace::steps()), launch.mid(2));
    EXPECT_EQ(app.store().undoManager(), &second->undoManager());
    // Every hook was handed the one registry the windows share.
    EXPECT_EQ(stores.count(&app.store()), stores.size());
}

TEST_F(AppFixture, AboutAndSettingsExistOnce)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    AboutWindow *about = app.showAbout();
    EXPECT_EQ(app.showAbout(), about);
    EXPECT_EQ(about->minimumSize(), about->maximumSize()); // the About window cannot be resized
    SettingsWindow *settings = app.showSettings();
    EXPECT_EQ(app.showSettings(), settings);
}
