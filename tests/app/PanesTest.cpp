/*
 * Drives the settings panes and the settings window as widgets and checks them against the stored
 * preferences in both directions: a stored value sets what a control shows, and using a control
 * changes the stored value. The window test carries the chosen section from one window to the next
 * and collects the screen names reported on the way. The naming test clicks a checkbox and follows
 * the effect to a simulated deck, which reports the name back, and to the registry's entry. The
 * tests move the fixture's clock themselves to bring on a delay or a new day.
 */
#include "AppFixture.h"

#include "app/AppearancePane.h"
#include "app/GeneralPane.h"
#include "app/PrivacyPane.h"
#include "app/SettingsWindow.h"
#include "registry/ConnectionStore.h"
#include "registry/RackFixture.h"
#include "ui/design/ScreenReporter.h"
#include "ui/design/VTSegment.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
// Keeps the reported names in order and drops the properties that come with them.
class RecordingReporter : public ScreenReporter {
public:
    QStringList names;
    void reportScreen(const QString &name, const QVariantMap &) override { names.append(name); }
};

const QString prefixKey = QStringLiteral("config.record prefix");

// A connected deck, number 2 at position CLEAN in a rack, named by this app yesterday.
class DeckNamingPane : public RackFixture {
protected:
    void SetUp() override
    {
        RackFixture::SetUp();
        // Nine in the morning, local time, keeps the short advances in written() well away from
        // midnight, where the date in a name would change.
        clock.setNow(QDateTime(QDate(2026, 11, 14), QTime(9, 0), QTimeZone::systemTimeZone()));
        deck = hyperDeck(QStringLiteral("2 Main"), QStringLiteral("10.0.0.2"));
        // Set before setList, because the braced list there copies deck and a later change would
        // not reach that copy.
        deck.position = QStringLiteral("clean");
        const RouterConnection partner = hyperDeck(QStringLiteral("1 Main"), QStringLiteral("10.0.0.1"));
        setList({partner, deck});
        rack({partner.id, deck.id});
        connectDeck(deck.id,
                    {{prefixKey, QStringLiteral("PGM_20261113_2_CLEAN")},
                     {QStringLiteral("transport.status"), QStringLiteral("stopped")}});
        registry->noteNamedPrefix(QStringLiteral("PGM_20261113_2_CLEAN"), deck.id);
    }

    // The deck takes the name written to it and reports it back.
    QStringList written()
    {
        // The list is cumulative: names sent earlier stay in it. It is taken before the clock
        // moves, so a write made during the advance appears only in the next call.
        const QStringList sent = drivers.at(deck.id)->sent(prefixKey);
        if (!sent.isEmpty())
            drivers.at(deck.id)->say(DriverEvent::ConfigurationChanged{{{prefixKey, sent.last()}}});
        clock.advance(200);
        return sent;
    }

    // The test's own copy. It supplies the id, while the current state is read through
    // entry(deck.id).
    RouterConnection deck;
};
} // namespace

TEST_F(AppFixture, PanesShowTheDefaultsAndReadWrongTypesAsDefaults)
{
    ConnectionStore store(storeFolder());
    // The fresh pass has to come first, since the wrong values stay in the settings once written.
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
        // The telling check of the second pass: QVariant turns the text "yes" into true, so a
        // plain conversion would tick this box. The two boxes that default to on would look the
        // same either way.
        EXPECT_FALSE(general.autoNameDecks()->isChecked());
        AppearancePane appearance;
        EXPECT_EQ(appearance.theme()->value(), QStringLiteral("system"));
        // The slider counts steps of 2 from 30, so the default size 44 is step 7.
        EXPECT_EQ(30 + 2 * appearance.cellSize()->value(), 44);
        EXPECT_TRUE(appearance.signalStatus()->isChecked());
    }
}

TEST_F(AppFixture, PickersStoreTheirTextsAndAnUnknownValueSelectsNoSegment)
{
    ConnectionStore store(storeFolder());
    Preferences::settings()->setValue(QStringLiteral("defaultViewMode"), QStringLiteral("grid"));
    GeneralPane general(store);
    EXPECT_EQ(general.viewMode()->current(), -1);
    // The first segment is matrix, not the default list, so the value stored below can only come
    // from the click.
    general.viewMode()->segments().at(0)->click();
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("defaultViewMode")), QStringLiteral("matrix"));

    AppearancePane appearance;
    // The top step is 19, as 30 + 2 * 19 = 68.
    appearance.cellSize()->setValue(appearance.cellSize()->maximum());
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("matrixCellSize")).toDouble(), 68.0);
    Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), 30); // the matrix zoom control writes it
    EXPECT_EQ(appearance.cellSize()->value(), 0);
    // From 29 the zoom control's plus gives 35, between two slider steps: shown, not rewritten.
    Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), 35);
    // (35 - 30) / 2 is 2.5, shown as step 3. Written back, that step would store 36.
    EXPECT_EQ(appearance.cellSize()->value(), 3);
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("matrixCellSize")).toDouble(), 35.0);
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
        // Stored as soon as it is chosen, while the window is still open.
        EXPECT_EQ(Prefs::shared().text(QStringLiteral("settingsSection"), {}), QStringLiteral("privacy"));
        EXPECT_EQ(window.heading(), QStringLiteral("Privacy"));
    }
    // Reopened on the section last chosen; showing privacy acknowledged the usage notice.
    SettingsWindow again(store, &updater);
    again.show();
    EXPECT_EQ(again.selected(), SettingsSection::privacy);
    EXPECT_EQ(Analytics::shared().disclosureVersion(), Analytics::currentDisclosureVersion());
    // Sections without their subsystem are left out.
    EXPECT_FALSE(again.sections().contains(SettingsSection::osc));
    // The reporter is a local, so it is uninstalled before it goes out of scope. The checks above
    // are EXPECTs, which do not return early, so a failed one still gets here.
    ScreenReporter::install(nullptr);
}

TEST_F(DeckNamingPane, TurningAutomaticNamingOnRollsTheDecksNamesToToday)
{
    // Built on the rack's own registry, so that the checkbox acts on the connected deck.
    GeneralPane general(*registry);
    QCheckBox &naming = *general.autoNameDecks();
    // Each click flips the box, so a start in the on state would reverse every step below.
    ASSERT_FALSE(naming.isChecked());

    naming.click();
    EXPECT_TRUE(Preferences::settings()->value(QStringLiteral("autoNameDecks")).toBool());
    EXPECT_EQ(written(), QStringList{QStringLiteral("PGM_20261114_2_CLEAN")});
    EXPECT_EQ(entry(deck.id).namedPrefix, QStringLiteral("PGM_20261114_2_CLEAN"));

    // Turned off on the next day, the name stays; turned on again, it follows that day.
    clock.setNow(clock.now().addDays(1));
    naming.click();
    EXPECT_FALSE(Preferences::settings()->value(QStringLiteral("autoNameDecks")).toBool());
    // Still the one name from the day before: turning naming off sent nothing.
    EXPECT_EQ(written().size(), 1);
    EXPECT_EQ(entry(deck.id).namedPrefix, QStringLiteral("PGM_20261114_2_CLEAN"));

    naming.click();
    // The first name is the earlier write, and only the second comes from this click.
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("PGM_20261114_2_CLEAN"), QStringLiteral("PGM_20261115_2_CLEAN")}));
    EXPECT_EQ(entry(deck.id).namedPrefix, QStringLiteral("PGM_20261115_2_CLEAN"));
}
