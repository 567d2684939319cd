#include "../drivers/router/videohub/VideohubFixture.h"
#include "DrawnTextChecks.h"
#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TextContrastChecks.h"
#include "TimeTextChecks.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "groups/DeviceGroupStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "links/LinkStore.h"
#include "registry/EditorTarget.h"
#include "reports/ReportOutbox.h"
#include "routelog/ActivityLog.h"
#include "support/SampleArchive.h"
#include "support/TestFiles.h"
#include "sync/ConfigDocument.h"
#include "sync/TransferPrompt.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/VTNotice.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/MatrixModel.h"
#include "ui/sheets/ActivityLogSheet.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QLineEdit>
#include <QTemporaryDir>

// Every panel kind, the device sheets, the editor, the offline devices sheet and every settings
// section, built with devices, ports, groups, presets, panels, hosts and reports named
// `R&D <b>x</b>`: every text, menu item, tooltip and message box shows the name as typed, and every
// menu item that destroys something is drawn in the fault colour.
namespace {

using DrawnTextChecks::hostileName;

class DrawnTextRig : public OperatorDayRig {
protected:
    static RouterConnection hostileDevice(const QString &kind, std::optional<RouterVendor> simulates)
    {
        RouterConnection device;
        device.name = hostileName + u' ' + kind;
        device.vendor = RouterVendor::simulator;
        device.simulates = simulates;
        device.simSourceCount = 6;
        device.simDestinationCount = 6;
        return device;
    }

    // A device reached at an address that is itself the name: its panel, header and sheets show it.
    static RouterConnection hostileHost(const QString &name)
    {
        RouterConnection hub;
        hub.name = name;
        hub.vendor = RouterVendor::blackmagicVideohub;
        hub.host = hostileName;
        hub.port = 9990;
        return hub;
    }

    // The device's ports, one preset and one panel, named as the device is.
    static void nameEverything(RouterController &controller)
    {
        QList<PortLabel> sources;
        QList<PortLabel> destinations;
        for (int i = 0; i < controller.state().sources.size(); ++i)
            sources << PortLabel{i, hostileName + u' ' + QString::number(i + 1)};
        for (int i = 0; i < controller.state().destinations.size(); ++i)
            destinations << PortLabel{i, hostileName + u' ' + QString::number(i + 1)};
        controller.renameAll(sources, destinations);
        controller.saveSalvo(hostileName, std::nullopt);
        SubPanel panel = controller.newPanelDraft();
        panel.name = hostileName;
        panel.sourceIndices = {0};
        panel.destinationIndices = {0};
        controller.savePanel(panel);
    }

    QDialog *editorFor(const EditorTarget &target)
    {
        store().setEditorTarget(target);
        settle();
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            if (dialog->isVisible() && dialog->inherits("RouterEditorDialog"))
                return dialog;
        }
        return nullptr;
    }

    void connectTo(const QUuid &id)
    {
        click(id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        settle();
    }
};

class DrawnTextTest : public DrawnTextRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(DrawnTextTest, EveryPanelShowsNamesAsTyped)
{
    const QString kind = QString::fromLatin1(GetParam().name);
    QList<RouterConnection> devices{hostileDevice(kind, GetParam().simulates)};
    if (GetParam().group)
        devices << hostileDevice(kind + QStringLiteral(" B"), GetParam().simulates);
    launchWith(devices);
    // A saved SuperSource layout, named as the device is, for the workspace's library and menus.
    SuperSourceLayout layout;
    layout.name = hostileName;
    layouts.add({layout});
    if (GetParam().group) {
        ASSERT_NO_FATAL_FAILURE(showKind(devices, true));
    } else {
        click(devices.first().id);
        // A type a simulator cannot bring online shows its connect prompt, which is read as it is.
        if (runUntil([&] { return panel() && panel()->controller().isConnected(); }, 2000)) {
            nameEverything(panel()->controller());
            // A staged route, where the control bar reads its source and destination.
            panel()->controller().setTakeMode(TakeMode::confirm);
            panel()->controller().selectCrosspoint(0, 0);
        }
    }
    settle();
    // Both themes: a destructive item's fault colour must show on either menu surface, and every
    // text must read on what it is drawn on.
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        settle();
        EXPECT_GT(DrawnTextChecks::expectDrawnAsTyped(window).menusRead, 0);
        // The whole window: the device list beside the panel as well as the panel.
        EXPECT_GT(TextContrastChecks::expectTextsReadable(window), 0);
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// A Videohub that reports a destination locked by another client: the list's and the matrix's
// menus offer the forced unlock, drawn as the destructive choice it is.
TEST_F(DrawnTextRig, ADestinationLockedElsewhereOffersADestructiveForceUnlock)
{
    VideohubFixture hub;
    RouterConnection router;
    router.name = hostileName + QStringLiteral(" hub");
    router.vendor = RouterVendor::blackmagicVideohub;
    router.host = QStringLiteral("127.0.0.1");
    router.port = hub.port();
    launchWith({router});
    connectTo(router.id);
    RouterController &controller = panel()->controller();
    ASSERT_TRUE(runUntil([&] { return controller.state().isLockedByOther(1); }));
    for (const RouteViewMode mode : {RouteViewMode::list, RouteViewMode::matrix}) {
        SCOPED_TRACE(mode == RouteViewMode::list ? "list" : "matrix");
        controller.setViewMode(mode);
        settle();
        DrawnTextChecks::Walk walk;
        walk.everything(window->detail());
        for (CrosspointMatrixView *matrix : window->detail()->findChildren<CrosspointMatrixView *>())
            for (int row = 0; row < matrix->model().destinations().size(); ++row)
                walk.contextMenu(matrix->viewport(), matrix->destinationHeaderRect(row).center().toPoint(),
                                 QStringLiteral("matrix destination %1").arg(row + 1));
        walk.expectNoFaults();
        EXPECT_TRUE(walk.itemsRead.contains(QStringLiteral("Force Unlock — locked elsewhere")))
            << "the menus were read on the destination locked elsewhere";
    }
}

// What a group page reports after its commands, and a controller panel's links card with its
// rule added: the verdicts and per-recorder lines, in their status colours, read in both themes.
TEST_F(DrawnTextRig, ReportsAndStatusWordsReadInBothThemes)
{
    const QList<RouterConnection> decks{
        hostileDevice(QStringLiteral("deck"), RouterVendor::blackmagicHyperDeck),
        hostileDevice(QStringLiteral("deck B"), RouterVendor::blackmagicHyperDeck)};
    RouterConnection desk = hostileDevice(QStringLiteral("desk"), RouterVendor::panasonicController);
    // A device nothing answers for: the device list counts it offline, in its warning colour.
    RouterConnection unplugged;
    unplugged.name = QStringLiteral("Unplugged hub");
    unplugged.vendor = RouterVendor::blackmagicVideohub;
    unplugged.host = QStringLiteral("127.0.0.1");
    unplugged.port = 9;
    launchWith(QList<RouterConnection>(decks) << desk << unplugged);
    sidebar().newGroup(decks.first(), {decks.last()});
    settle();
    ASSERT_EQ(store().groups().groups().size(), 1);
    const QUuid group = store().groups().groups().first().id;
    click(group);
    using Kind = MemberOutcome::State::Kind;
    const auto readBoth = [&](const char *what) {
        SCOPED_TRACE(what);
        for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
            SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
            ThemeManager::shared().setTheme(theme);
            settle();
            EXPECT_GT(TextContrastChecks::expectTextsReadable(window), 0);
        }
        ThemeManager::shared().setTheme(AppTheme::light);
    };
    for (const auto &[action, kind, what] :
         {std::tuple{GroupAction::recordAll(), Kind::took, "every recorder took it"},
          std::tuple{GroupAction::stopAll(), Kind::already, "every recorder was stopped already"}}) {
        GroupFanOutRunner::shared().update(group, [&](GroupFanOutRunner::Report &report) {
            report.outcomes = {{decks.first().id, decks.first().name, {kind, {}}},
                               {decks.last().id, decks.last().name, {kind, {}}}};
            report.action = action;
            report.at = Clock::now();
        });
        settle();
        readBoth(what);
    }
    GroupFanOutRunner::shared().update(group, [](GroupFanOutRunner::Report &report) { report = {}; });

    DeviceLink follow;
    follow.name = hostileName;
    follow.trigger = DeviceLink::SwitcherProgram{desk.id};
    follow.action = DeviceLink::SelectOnController{desk.id};
    store().links().save(follow);
    click(desk.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    ASSERT_GE(TimeTextChecks::shownContaining(window->detail(), QStringLiteral("added")), 1);
    readBoth("the links card");
}

const auto drawnKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, DrawnTextTest, ::testing::ValuesIn(everyPanelKind()), drawnKindName);

// A router's own sheets (labels, presets, panels, the route log) and where a source goes.
TEST_F(DrawnTextRig, EveryDeviceSheetShowsNamesAsTyped)
{
    const RouterConnection router = hostileDevice(QStringLiteral("router"), std::nullopt);
    launchWith({router});
    connectTo(router.id);
    nameEverything(panel()->controller());
    settle();
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QDialog *sheet = it.value()(panel()->controller(), window);
        sheet->open();
        settle();
        DrawnTextChecks::expectDrawnAsTyped(sheet);
        sheet->reject();
        delete sheet;
        settle();
    }
    panel()->inspectSource(0);
    settle();
    QDialog *destinations = nullptr;
    for (QDialog *dialog : window->findChildren<QDialog *>())
        destinations =
            dialog->isVisible() && dialog->inherits("SourceDestinationsSheet") ? dialog : destinations;
    ASSERT_NE(destinations, nullptr);
    DrawnTextChecks::expectDrawnAsTyped(destinations);
}

// The activity log lists failures by device, host and clip, and a deck's erase sheet names its
// disks and the deck.
TEST_F(DrawnTextRig, TheActivityLogAndTheEraseSheetShowNamesAsTyped)
{
    const RouterConnection deck = hostileDevice(QStringLiteral("deck"), RouterVendor::blackmagicHyperDeck);
    launchWith({deck});
    connectTo(deck.id);
    QTemporaryDir folder;
    ActivityLog log(folder.filePath(QStringLiteral("activity.jsonl")), true);
    log.note(ActivityLogEntry::Kind::clipFailed, hostileName, hostileName, hostileName, std::nullopt,
             QStringLiteral("The clip did not land."), hostileName);
    ASSERT_TRUE(runUntil([&] { return !log.entries(true).isEmpty(); }));
    ActivityLogSheet sheet(log, window);
    sheet.open();
    settle();
    EXPECT_TRUE(
        DrawnTextChecks::expectDrawnAsTyped(&sheet).itemsRead.contains(QStringLiteral("Copy ") + hostileName))
        << "a row's host menu";
    sheet.reject();

    auto *erase = new HyperDeckEraseSheet(
        panel()->controller(), 1, [](const QString &, const QString &) {}, window);
    erase->open();
    settle();
    DrawnTextChecks::expectDrawnAsTyped(erase);
    erase->reject();
}

// Devices at an address that is the name: the window, the route log's address and its Copy menu, the
// editor of a new device typed to the same address (its "Already saved as" notice), and the
// offline devices sheet.
TEST_F(DrawnTextRig, AddressesAndDuplicatesShowNamesAsTyped)
{
    const RouterConnection first = hostileHost(hostileName);
    const RouterConnection second = hostileHost(QStringLiteral("Second"));
    launchWith({first, second});
    click(first.id);
    settle();
    DrawnTextChecks::expectDrawnAsTyped(window);
    QDialog *log = ViewServices::shared().deviceSheets.value(QStringLiteral("RouteLog"))(
        *store().controller(first), window);
    log->open();
    settle();
    EXPECT_TRUE(
        DrawnTextChecks::expectDrawnAsTyped(log).itemsRead.contains(QStringLiteral("Copy ") + hostileName))
        << "the address's menu";
    log->reject();
    delete log;

    QDialog *editor = editorFor(EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}});
    ASSERT_NE(editor, nullptr);
    QLineEdit *address = nullptr;
    for (QLineEdit *field : editor->findChildren<QLineEdit *>())
        address = field->accessibleName() == u"Address" ? field : address;
    ASSERT_NE(address, nullptr);
    QTest::keyClicks(address, hostileName);
    settle();
    EXPECT_FALSE(editor->findChildren<VTNotice *>().isEmpty()) << "the duplicate's notice";
    DrawnTextChecks::expectDrawnAsTyped(editor);
    editor->reject();
    settle();

    ASSERT_TRUE(ViewServices::shared().offlineDevicesSheet);
    QDialog *offline = ViewServices::shared().offlineDevicesSheet(
        store(), [](const RouterConnection &) {}, window);
    offline->open();
    settle();
    DrawnTextChecks::expectDrawnAsTyped(offline);
    offline->reject();
    delete offline;
}

// The Edit menu names what Undo and Redo take back as the operator typed it.
TEST_F(DrawnTextRig, TheEditMenuNamesUndoAndRedoAsTyped)
{
    const RouterConnection router = hostileDevice(QStringLiteral("router"), std::nullopt);
    launchWith({router});
    store().rename(router.id, hostileName);
    settle();
    DrawnTextChecks::Walk walk = DrawnTextChecks::expectMenuBarDrawnAsTyped(window->menuBar());
    EXPECT_GT(walk.menusRead, 0);
    ASSERT_NE(store().undoManager(), nullptr);
    store().undoManager()->undo();
    settle();
    walk = DrawnTextChecks::expectMenuBarDrawnAsTyped(window->menuBar());
    EXPECT_GT(walk.menusRead, 0);
}

// Every settings section, with a device and an outbox report named as the device is.
TEST_F(DrawnTextRig, EverySettingsSectionShowsNamesAsTyped)
{
    launchWith({hostileDevice(QStringLiteral("router"), std::nullopt)});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    ReportOutbox::shared().setEndpoint([] { return std::nullopt; });
    const QString reportID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    ASSERT_TRUE(ReportOutbox::shared().enqueue(reportID, ReportKind::feedback, hostileName, QByteArray("{}"),
                                               std::nullopt, {}));
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    settings.show();
    for (const SettingsSection section : settings.sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        settings.select(section);
        settle();
        DrawnTextChecks::expectDrawnAsTyped(&settings);
        LookChecks::expectDestructiveButtonsInFault(&settings);
    }
    ReportOutbox::shared().remove(reportID);
    ConfigTransferService::install(nullptr);
}

// An import's preview says who wrote the file or the nearby copy's reply, and which copy sent it,
// as they wrote it, however they word it.
TEST_F(DrawnTextRig, AnImportsPreviewShowsWhoWroteItAsTyped)
{
    launchWith({});
    QTemporaryDir folder;
    ConfigArchive written = TestSupport::oneRouterArchive(1);
    written.exportedBy = hostileName;
    const QString path = folder.filePath(QStringLiteral("in.vantrelconfig"));
    TestSupport::put(path, ConfigDocument{written}.bytes());
    ConfigTransferDialogs dialogs(
        {[&path](QWidget *) { return path; }, [](QWidget *) { return QString(); }, [](QMessageBox &) {}});
    ConfigTransferService::install(&dialogs);
    const std::optional<ConfigArchive> fromFile = dialogs.pickAndDecode(window);
    ASSERT_TRUE(fromFile);
    store().setTransferPrompt(TransferPrompt{TransferPrompt::ImportPreview{*fromFile}});
    settle();
    QDialog *preview = nullptr;
    for (ConfigSectionForm *form : window->findChildren<ConfigSectionForm *>())
        preview = form->isVisible() ? form : preview;
    ASSERT_NE(preview, nullptr);
    DrawnTextChecks::expectDrawnAsTyped(preview);
    store().setTransferPrompt(std::nullopt);
    settle();

    const auto fromPeer = ConfigArchive::fromPeerBytes(written.peerBytes());
    ASSERT_TRUE(fromPeer);
    std::unique_ptr<ConfigSectionForm> peers(ConfigSectionForm::importPreview(
        dialogs, *fromPeer, window, hostileName + QStringLiteral(" (10.0.0.9)")));
    peers->open();
    settle();
    DrawnTextChecks::expectDrawnAsTyped(peers.get());
    ConfigTransferService::install(nullptr);
}

// An import or export alert quotes what it read: a file's name, a group's, a device's.
TEST_F(DrawnTextRig, ImportAndExportAlertsShowNamesAsTyped)
{
    int shown = 0;
    ConfigTransferDialogs dialogs({[](QWidget *) { return QString(); }, [](QWidget *) { return QString(); },
                                   [&shown](QMessageBox &box) {
                                       box.show();
                                       DrawnTextChecks::expectDrawnAsTyped(&box);
                                       box.hide();
                                       ++shown;
                                   }});
    dialogs.alert(QStringLiteral("Import failed"),
                  QStringLiteral("Couldn't read “") + hostileName + QStringLiteral("”."), true, nullptr);
    dialogs.alert(QStringLiteral("Configuration imported"),
                  QStringLiteral("Adds the group ") + hostileName + u'.', false, nullptr);
    EXPECT_EQ(shown, 2);
}

} // namespace
