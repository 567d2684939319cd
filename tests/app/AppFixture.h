#pragma once

#include "app/Updater.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "reports/Analytics.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ViewServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

// An updater that only counts what it is asked.
class FakeUpdater : public Updater {
public:
    bool automatic = true;
    bool inProgress = false;
    bool canCheck = true;
    std::optional<QDateTime> last;
    int userChecks = 0;
    int backgroundChecks = 0;
    qint64 interval = 0;

    bool automaticallyChecks() const override { return automatic; }
    void setAutomaticallyChecks(bool on) override { automatic = on; }
    void setCheckInterval(qint64 seconds) override { interval = seconds; }
    bool canCheckForUpdates() const override { return canCheck; }
    bool updateInProgress() const override { return inProgress; }
    std::optional<QDateTime> lastCheckDate() const override { return last; }
    void checkForUpdates() override { ++userChecks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
};

// Fresh preferences, fake time, an in-memory keyring and empty view slots for every test; the
// windows a test opens are closed after it.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::settings()->clear();
        Analytics::shared().reload();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        SymbolIcon::installTheme();
        ViewServices::shared() = ViewServices();
    }

    void TearDown() override
    {
        // A sheet is a top-level widget too, and goes with its window.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : std::as_const(windows))
            delete window.data();
        ViewServices::shared() = ViewServices();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    QString storeFolder() const { return folder.path(); }

    FakeClock clock;
    MemorySecretStore secrets;
    QTemporaryDir folder;
};
