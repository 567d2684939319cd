/*
 * Drives the real window on a fake clock and compares each view left open for an hour with a copy
 * built at that later moment. The base fixture holds the two checks the tests share: one moves the
 * clock and compares texts, the other renames a device and looks for its old name. The fixtures
 * built on it add a run per panel kind and a scripted offload engine. A test first launches its
 * devices and brings the wanted view on screen, since the checks read what is visible. Several
 * tests write to runners, factories or services shared by the whole process, and put them back
 * before they end.
 */
#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TimeTextChecks.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "core/DriverFactory.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/DeviceGroupStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "offload/HyperDeckTransferConfig.h"
#include "support/QuietDriver.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

#include <QTimeZone>

// Every panel, its sheets, the other sheets and every settings section on fake time: with nobody
// touching them, each reads an hour later as the same view built then, and the texts that name a
// device follow its rename.
namespace {

// Used directly by the tests that need one particular device or run, and as the base of the two
// narrower fixtures below.
class TimeTextRig : public OperatorDayRig {
protected:
    std::function<void()> settler()
    {
        // The callable holds this fixture's address, so it must not be kept beyond the test.
        return [this] { settle(); };
    }

    // The detail shown for the chosen device or group, kept while the clock moves, against one
    // built then.
    qsizetype expectDetailFollowsTheClock()
    {
        // The page stays open the whole time; the second one is built only once the clock has
        // moved. Both get the same parent, so the comparison gives the new one the kept page's
        // geometry instead of resizing it as a window.
        QWidget *kept = window->detail();
        const auto build = [this, kept]() -> QWidget * {
            if (const auto *host = qobject_cast<DevicePanelHost *>(kept))
                return ViewServices::shared().devicePanel(host->controller(), kept->parentWidget());
            // A detail that is no device panel is taken to be the page of the store's first group,
            // so a test using this on a group page must have that group on screen.
            return ViewServices::shared().groupPanel(store(), store().groups().groups().first().id,
                                                     kept->parentWidget());
        };
        // The result counts the texts read before the clock moved. A caller that requires more
        // than 0 rules out an empty view, which would match another empty view without proving
        // anything.
        return TimeTextChecks::expectClockFollowed(kept, build, clock, settler());
    }

    // A sheet opened by `open`, kept while the clock moves, against a second one opened then.
    qsizetype expectSheetFollowsTheClock(const std::function<QDialog *()> &open)
    {
        // Guarded, because a dialog may be destroyed while events run; the pointer then reads null
        // instead of dangling.
        QPointer<QDialog> kept = open();
        // An opener that gives no sheet counts as 0 texts and is no failure here. Callers that
        // insist on a sheet check the count.
        if (!kept)
            return 0;
        // Shows the dialog without blocking, unlike exec(), so the test goes on to move the clock.
        kept->open();
        settle();
        const qsizetype read = TimeTextChecks::expectClockFollowed(
            kept, [&]() -> QWidget * { return open(); }, clock, settler());
        if (kept) {
            kept->reject();
            // Deleting does nothing if the rejection already destroyed the sheet, as the pointer
            // is null by then.
            delete kept.data();
        }
        settle();
        return read;
    }

    // Renames the device as the editor would and requires `root` to name it by its new name only.
    void expectRenameFollowed(QWidget *root, const RouterConnection &device)
    {
        // The counter gives each rename in a test its own name, Zed 1 and then Zed 2, so the same
        // device can be renamed repeatedly and the old name still differs from the new one.
        const QString renamed = QStringLiteral("Zed %1").arg(++renames_);
        store().rename(device.id, renamed);
        settle();
        // A device without a controller has reported nothing, so no text is excused. With one, a
        // text is excused only when it equals a reported value as a whole, not when it merely
        // contains it.
        RouterController *controller = store().existingController(device.id);
        const QStringList reported = controller ? controller->deviceConfig().raw.values() : QStringList();
        TimeTextChecks::expectNameFollowed(root, device.name, renamed, reported);
    }

    int renames_ = 0;
};

class TimeTextTest : public TimeTextRig, public ::testing::WithParamInterface<PanelKind> {
protected:
    QList<RouterConnection> devicesOfKind() const
    {
        return kindDevices(QStringLiteral("Timed ") + QString::fromLatin1(GetParam().name),
                           GetParam().simulates, GetParam().group);
    }

    // A type a simulator cannot bring online shows its connect prompt, which is checked as it is.
    void showPanel(const QList<RouterConnection> &devices)
    {
        launchWith(devices);
        ASSERT_NO_FATAL_FAILURE(showKind(devices, GetParam().group));
        // Only a device kind must end with a device panel; a group kind is let through without
        // one.
        ASSERT_TRUE(GetParam().group || panel() != nullptr);
    }
};

// Each panel, and every sheet a device panel opens, on that panel's device.
TEST_P(TimeTextTest, EveryPanelAndItsSheetsReadAsBuiltAnHourLater)
{
    const QList<RouterConnection> devices = devicesOfKind();
    showPanel(devices);
    if (GetParam().group) {
        // The group's last command, answered a moment ago.
        const QUuid group = store().groups().groups().first().id;
        GroupFanOutRunner::shared().update(group, [&](GroupFanOutRunner::Report &report) {
            report.outcomes = {
                {devices.first().id, devices.first().name, {MemberOutcome::State::Kind::took, {}}},
                {devices.last().id, devices.last().name, {MemberOutcome::State::Kind::took, {}}}};
            report.action = GroupAction::recordAll();
            // Dated now, before the page is first read, so that its age is an hour greater when
            // the two pages are compared.
            report.at = Clock::now();
        });
        settle();
    }
    EXPECT_GT(expectDetailFollowsTheClock(), 0);
    if (GetParam().group) {
        // The runner is shared and outlives the test, so the made-up report is emptied for the
        // tests that follow.
        GroupFanOutRunner::shared().update(store().groups().groups().first().id,
                                           [](GroupFanOutRunner::Report &report) { report = {}; });
        return;
    }
    const auto &sheets = ViewServices::shared().deviceSheets;
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const auto opener = it.value();
        // Opened twice through the same call, once now and once after the hour. The count is
        // ignored, since a sheet may not be offered for every kind of device.
        expectSheetFollowsTheClock([&] { return opener(panel()->controller(), window); });
    }
}

// A group page showing an erase run that settled at once (every deck left out): the time since
// the press goes on counting.
TEST_F(TimeTextRig, TheGroupPagesSettledEraseRunKeepsCounting)
{
    const QList<RouterConnection> decks{
        simulated(QStringLiteral("Run A"), RouterVendor::blackmagicHyperDeck),
        simulated(QStringLiteral("Run B"), RouterVendor::blackmagicHyperDeck)};
    launchWith(decks);
    sidebar().newGroup(decks.first(), {decks.last()});
    settle();
    ASSERT_EQ(store().groups().groups().size(), 1);
    const QUuid group = store().groups().groups().first().id;
    click(group);
    settle();
    QList<ErasePlan::Excluded> excluded;
    for (const RouterConnection &deck : decks)
        excluded << ErasePlan::Excluded{deck, QStringLiteral("offline")};
    // Every deck is passed as excluded, so the run has no deck left to work on and only its
    // elapsed time can change.
    const QUuid run = HyperDeckEraseRunner::shared().begin(
        group, QStringLiteral("Erase"), ErasePlan::rows(decks, {}, excluded, store()), {}, {},
        HyperDeckFormatter::Filesystem::exfat, QStringLiteral("ERASE"), store());
    // Two minutes pass first so that the page has a known text to look for. The check then adds
    // about 61 more, and the kept page must read like one built some 63 minutes after the press.
    clock.advance(2 * 60 * 1000);
    settle();
    ASSERT_TRUE(TimeTextChecks::drawnTexts(window->detail()).contains(QStringLiteral("2 min")))
        << "the run's time since the press";
    expectDetailFollowsTheClock();
    // The runner is shared between tests, so the run is closed here rather than left on show for
    // the next one.
    HyperDeckEraseRunner::shared().close(run);
}

// A deck whose clock runs ahead of this computer's: the note that gives this computer's time of
// day moves on with it.
TEST_F(TimeTextRig, TheDeckClockNoteGivesThisComputersTimeAsItMoves)
{
    const RouterConnection deck = simulated(QStringLiteral("Ahead"), RouterVendor::blackmagicHyperDeck);
    launchWith({deck});
    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    RouterController &controller = panel()->controller();
    // The newest clip was stamped by the deck's clock, three hours ahead of this computer's.
    const QString stamp = clock.now()
                              .toTimeZone(QTimeZone::systemTimeZone())
                              .addSecs(3 * 3600)
                              .toString(QStringLiteral("yyMMddHHmm"));
    // Taken from the deck's own settings, so the clip's name begins the way this deck names its
    // recordings.
    const QString prefix = controller.deviceConfig().raw.value(QStringLiteral("config.record prefix"));
    HyperDeckConfig::Clip clip;
    clip.id = 1;
    clip.name = prefix + QStringLiteral("_") + stamp + QStringLiteral("_0001.mov");
    clip.duration = QStringLiteral("00:00:10:00");
    controller.setDeviceSetting(QStringLiteral("config.append timestamp"), QStringLiteral("true"));
    controller.setDeviceSetting(QStringLiteral("clips"), HyperDeckConfig::encodeClips({clip}));
    clock.advance(RouterController::configFlushMs);
    settle();
    // Without this the comparison could pass on a page that never showed the note, as both views
    // would lack it alike.
    ASSERT_GE(TimeTextChecks::shownContaining(window->detail(), QStringLiteral(" here.")), 1)
        << "the deck's clock note";
    expectDetailFollowsTheClock();
}

TEST_P(TimeTextTest, EveryPanelFollowsARename)
{
    const QList<RouterConnection> devices = devicesOfKind();
    showPanel(devices);
    // For a group kind this renames a member device, not the group, so the page must follow its
    // members' names.
    expectRenameFollowed(window->detail(), devices.last());
}

const auto timeKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    // GoogleTest accepts only letters, digits and underscores in a parameter's test name, and each
    // must be unique.
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, TimeTextTest, ::testing::ValuesIn(everyPanelKind()), timeKindName);

// An offload engine that says only what the test makes it say.
class ToldEngine final : public QuietDriver {
public:
    void say(const QMap<QString, QString> &settings)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{settings});
    }
    void connected() { Q_EMIT event(DriverEvent::Connected{RouterState{}}); }
};

// The deck panel and the group page of two decks the offload reads: a clip read back on the
// offload's side changes every seal they show, with the decks saying nothing.
class SealFollowRig : public TimeTextRig {
protected:
    // The reader's controller owns the engine; this only watches it and turns null when the engine
    // is destroyed.
    QPointer<ToldEngine> engine;
    QList<RouterConnection> decks;

    void SetUp() override
    {
        TimeTextRig::SetUp();
        // Replaces the maker for the offload type before any test launches its devices, so the
        // reader gets the scripted engine.
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport,
                                      [this](const RouterConnection &) {
                                          auto made = std::make_unique<ToldEngine>();
                                          // The address is taken before the return hands ownership
                                          // away, after which the local pointer is empty.
                                          engine = made.get();
                                          return made;
                                      });
    }

    void TearDown() override
    {
        TimeTextRig::TearDown();
        // The maker registered in SetUp holds this fixture's address, so the usual drivers are
        // registered again before the fixture is gone.
        DriverRegistry::registerAll();
    }

    void launchReadDecks()
    {
        // Each deck has its own loopback address, and the offload's sources below repeat it. The
        // last digit also names the deck: Sealed 2 and Sealed 3.
        for (const QString &host : {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}) {
            RouterConnection deck =
                simulated(QStringLiteral("Sealed ") + host.right(1), RouterVendor::blackmagicHyperDeck);
            deck.host = host;
            decks << deck;
        }
        RouterConnection offload;
        offload.name = QStringLiteral("Offload");
        offload.vendor = RouterVendor::hyperDeckTransport;
        offload.host = QStringLiteral("127.0.0.9");
        for (const RouterConnection &deck : decks)
            offload.transferSources << TransferSource{QUuid::createUuid(), deck.name, deck.host,
                                                      std::nullopt};
        launchWith(QList<RouterConnection>(decks) << offload);
        RouterController *reader = nullptr;
        for (const RouterConnection &entry : store().connections())
            if (entry.vendor == RouterVendor::hyperDeckTransport)
                reader = store().controller(entry);
        ASSERT_TRUE(reader);
        // Order matters: connecting makes the engine, the wait lets it exist, and only then can it
        // announce itself. The decks' clips are published once the reader counts as connected.
        reader->connect();
        ASSERT_TRUE(runUntil([&] { return engine != nullptr; }));
        engine->connected();
        ASSERT_TRUE(runUntil([&] { return reader->isConnected(); }));
    }

    // Every deck listed with three clips, the first only copied unless `verified`.
    void publish(bool verified)
    {
        QList<HyperDeckTransferConfig::DeckRow> rows;
        QMap<QString, QString> settings;
        for (const RouterConnection &deck : decks) {
            // The settings are keyed by the id without braces and in capitals, so {ab12...}
            // becomes AB12....
            const QString id = deck.id.toString(QUuid::WithoutBraces).toUpper();
            rows << HyperDeckTransferConfig::DeckRow{id, deck.name, deck.host};
            QList<HyperDeckTransferConfig::ClipRow> clips;
            // Unless verified, clip 0 is "copied" and clips 1 and 2 are "verified", which gives 1
            // unverified of 3 for each deck.
            for (int i = 0; i < 3; ++i)
                clips << HyperDeckTransferConfig::ClipRow{QStringLiteral("C%1").arg(i),
                                                          10,
                                                          !verified && i == 0 ? QStringLiteral("copied")
                                                                              : QStringLiteral("verified"),
                                                          10,
                                                          QString(),
                                                          QString(),
                                                          QStringLiteral("/C%1").arg(i),
                                                          QStringLiteral("whole")};
            settings.insert(HyperDeckTransferConfig::deckKey(id, u".clips"),
                            HyperDeckTransferConfig::encodeRows(clips));
        }
        settings.insert(QStringLiteral("xfer.decks"), HyperDeckTransferConfig::encodeDecks(rows));
        // The deck list and every deck's clips go out in one event; the clock then passes the
        // controller's flush interval before anything is read.
        engine->say(settings);
        clock.advance(RouterController::configFlushMs);
        settle();
    }

    void expectSealsFollow()
    {
        // The unverified state comes first and must be seen, so the second publication has a seal
        // to change. Nothing is clicked or reopened in between.
        publish(false);
        EXPECT_GE(TimeTextChecks::shownContaining(window->detail(), QStringLiteral("Offload: 1 unverified")),
                  1);
        publish(true);
        // No seal may keep the old state, which on a group page covers both decks; finding the new
        // text alone would miss one left behind.
        EXPECT_EQ(TimeTextChecks::shownContaining(window->detail(), QStringLiteral("unverified")), 0);
        EXPECT_GE(
            TimeTextChecks::shownContaining(window->detail(), QStringLiteral("Offload: all 3 verified")), 1);
    }
};

TEST_F(SealFollowRig, TheDeckPanelsSealFollowsTheOffload)
{
    launchReadDecks();
    click(decks.first().id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    expectSealsFollow();
}

TEST_F(SealFollowRig, TheGroupPagesSealsFollowTheOffload)
{
    launchReadDecks();
    sidebar().newGroup(decks.first(), {decks.last()});
    settle();
    ASSERT_EQ(store().groups().groups().size(), 1);
    click(store().groups().groups().first().id);
    settle();
    expectSealsFollow();
}

// A router's own sheets (its labels, presets, panels and route log), as its panel opens them, with
// a preset saved a minute before, and every sheet the window opens over the registry.
TEST_F(TimeTextRig, EverySheetFollowsTheClockAndARename)
{
    const RouterConnection router = simulated(QStringLiteral("Timed router"), std::nullopt);
    launchWith({router});
    click(router.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    panel()->controller().saveSalvo(QStringLiteral("Opening"), std::nullopt);
    clock.advance(60'000);
    settle();
    const auto &sheets = ViewServices::shared().deviceSheets;
    // With no sheets registered, the loops below would pass without checking anything.
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const auto opener = it.value();
        // Stricter than the run per panel kind: on a router each of these sheets must open and
        // show some text.
        EXPECT_GT(expectSheetFollowsTheClock([&] { return opener(panel()->controller(), window); }), 0);
    }
    const ViewServices &views = ViewServices::shared();
    const QList<std::pair<const char *, std::function<QDialog *(ConnectionStore &, QWidget *)>>> overStore{
        {"add device", views.addDeviceSheet},
        {"confirm rack", views.confirmRackSheet},
        {"nearby copies", views.peerSyncSheet},
        {"offline devices", [&](ConnectionStore &registry, QWidget *parent) {
             // The wrapper itself can always be called, so the test for an empty opener in the
             // loop cannot see a missing one. It is checked here instead, and null counts as no
             // sheet.
             return views.offlineDevicesSheet ? views.offlineDevicesSheet(registry, {}, parent) : nullptr;
         }}};
    for (const auto &[name, opener] : overStore) {
        SCOPED_TRACE(name);
        if (opener)
            expectSheetFollowsTheClock([&] { return opener(store(), window); });
    }
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Read from the store on every pass, because the pass before renamed the device. The copy
        // keeps the name from before this rename, which is the one searched for.
        const RouterConnection named = store().connections().first();
        QDialog *sheet = it.value()(panel()->controller(), window);
        sheet->open();
        settle();
        expectRenameFollowed(sheet, named);
        sheet->reject();
        delete sheet;
        settle();
    }
}

// Every settings section, with a device to name.
TEST_F(TimeTextRig, EverySettingsSectionFollowsTheClockAndARename)
{
    const RouterConnection router = simulated(QStringLiteral("Timed router"), std::nullopt);
    launchWith({router});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    // Five minutes old at the start. Each section moves the same clock on by about 61 minutes, so
    // it is about 66 minutes old at the first comparison and older at each later one.
    updater.last = Clock::now().addSecs(-300);
    SettingsWindow settings(store(), &updater);
    settings.show();
    // One window goes through all the sections and stays open throughout, so later sections are
    // checked after earlier clock moves and renames.
    for (const SettingsSection section : settings.sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        settings.select(section);
        settle();
        TimeTextChecks::expectClockFollowed(
            &settings,
            [&]() -> QWidget * {
                // Made without a parent, so it is resized as a window to match the kept one; the
                // check deletes it afterwards.
                auto *fresh = new SettingsWindow(store(), &updater);
                fresh->select(section);
                return fresh;
            },
            clock, settler());
        expectRenameFollowed(&settings, store().connections().first());
    }
    // The installed dialogs are a local of this test, so the service must let go of them before
    // they are destroyed.
    ConfigTransferService::install(nullptr);
}

} // namespace
