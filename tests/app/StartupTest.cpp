#include "AppFixture.h"

#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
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
} // namespace

TEST_F(AppFixture, StartUpRunsItsStepsInOrderAndEachWindowItsLaunchOnce)
{
    StartupTrace::clear();
    auto updater = std::make_unique<FakeUpdater>();
    FakeUpdater *fake = updater.get();
    VantrelApp app(storeFolder(), std::move(updater));
    EXPECT_EQ(StartupTrace::steps(),
              (QStringList{"store", "theme", "quit guard", "usage statistics", "launch line", "typing undo",
                           "updater", "update interval", "foreground update check"}));
    EXPECT_EQ(fake->interval, 3600);

    StartupTrace::clear();
    MainWindow *first = app.newWindow();
    first->show();
    QTest::qWait(0);
    const QStringList launch{"attach",
                             "window: layout report",
                             "window: undo history",
                             "window: capture watch",
                             "window: record-prefix rollover",
                             "window: launch connect"};
    EXPECT_EQ(windowSteps(StartupTrace::steps()), launch);
    EXPECT_EQ(app.store().undoManager(), &first->undoManager());

    // A second window runs its own launch but attaches nothing again, and both show one list.
    StartupTrace::clear();
    MainWindow *second = app.newWindow();
    second->show();
    QTest::qWait(0);
    EXPECT_EQ(windowSteps(StartupTrace::steps()), launch.mid(1));
    EXPECT_EQ(app.store().undoManager(), &second->undoManager());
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
