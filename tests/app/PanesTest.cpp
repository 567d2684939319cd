#include "AppFixture.h"

#include "app/AppearancePane.h"
#include "app/GeneralPane.h"
#include "app/PrivacyPane.h"
#include "app/SegmentedControl.h"
#include "app/SettingsWindow.h"
#include "registry/ConnectionStore.h"
#include "ui/design/ScreenReporter.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
class RecordingReporter : public ScreenReporter {
public:
    QStringList names;
    void reportScreen(const QString &name, const QVariantMap &) override { names.append(name); }
};
} // namespace

TEST_F(AppFixture, PanesShowTheDefaultsAndReadWrongTypesAsDefaults)
{
    ConnectionStore store(storeFolder());
    for (bool wrongTypes : {false, true}) {
        SCOPED_TRACE(wrongTypes ? "wrong types" : "fresh");
        if (wrongTypes) {
            for (const char *key : {"defaultViewMode", "defaultTakeMode", "appTheme"})
                Preferences::settings()->setValue(QString::fromLatin1(key), 7);
            for (const char *key :
                 {"autoConnectOnLaunch", "autoNameDecks", "showSignalStatus", "matrixCellSize"})
                Preferences::settings()->setValue(QString::fromLatin1(key), QStringLiteral("yes"));
        }
        GeneralPane general(store);
        EXPECT_EQ(general.viewMode()->value(), QStringLiteral("list"));
        EXPECT_EQ(general.takeMode()->value(), QStringLiteral("immediate"));
        EXPECT_TRUE(general.autoConnect()->isChecked());
        EXPECT_FALSE(general.autoNameDecks()->isChecked());
        AppearancePane appearance;
        EXPECT_EQ(appearance.theme()->value(), QStringLiteral("system"));
        EXPECT_EQ(30 + 2 * appearance.cellSize()->value(), 44);
        EXPECT_TRUE(appearance.signalStatus()->isChecked());
    }
}

TEST_F(AppFixture, PickersStoreTheirTextsAndAnUnknownValueSelectsNoSegment)
{
    ConnectionStore store(storeFolder());
    Preferences::settings()->setValue(QStringLiteral("defaultViewMode"), QStringLiteral("grid"));
    GeneralPane general(store);
    EXPECT_EQ(general.viewMode()->selectedIndex(), -1);
    general.viewMode()->findChildren<QPushButton *>().at(0)->click();
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("defaultViewMode")), QStringLiteral("matrix"));

    AppearancePane appearance;
    appearance.cellSize()->setValue(appearance.cellSize()->maximum());
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("matrixCellSize")).toDouble(), 68.0);
    Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), 30); // the matrix zoom control writes it
    EXPECT_EQ(appearance.cellSize()->value(), 0);
}

TEST_F(AppFixture, SettingsWindowKeepsItsSectionAndNamesItsScreens)
{
    RecordingReporter reporter;
    ScreenReporter::install(&reporter);
    ConnectionStore store(storeFolder());
    FakeUpdater updater;
    // A stored text that names no section shows General and stays as stored.
    Prefs::shared().setText(QStringLiteral("settingsSection"), QStringLiteral("General"));
    {
        SettingsWindow window(store, &updater);
        window.show();
        EXPECT_EQ(window.selected(), SettingsSection::general);
        EXPECT_EQ(window.heading(), QStringLiteral("General"));
        EXPECT_EQ(Prefs::shared().text(QStringLiteral("settingsSection"), {}), QStringLiteral("General"));
        clock.advance(1000);
        EXPECT_EQ(reporter.names, QStringList{QStringLiteral("Settings/general")});

        window.select(SettingsSection::privacy);
        EXPECT_EQ(Prefs::shared().text(QStringLiteral("settingsSection"), {}), QStringLiteral("privacy"));
        EXPECT_EQ(window.heading(), QStringLiteral("Privacy"));
    }
    // Reopened on the section last chosen; showing privacy acknowledged the usage notice.
    SettingsWindow again(store, &updater);
    again.show();
    EXPECT_EQ(again.selected(), SettingsSection::privacy);
    EXPECT_EQ(Analytics::shared().disclosureVersion(), Analytics::currentDisclosureVersion());
    // Sections without their subsystem are left out.
    EXPECT_FALSE(again.sections().contains(SettingsSection::nearby));
    ScreenReporter::install(nullptr);
}
