// What the operator reads and where the keyboard is, from what the windows draw: the sidebar's
// texts on a chosen row reach the text contrast in both themes, every window and sheet opens with
// the accent ring on the control that has the keyboard, and the menu bar gives the keyboard back
// on the first Escape.
#include "FocusRingChecks.h"
#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TextContrastChecks.h"

#include "app/AboutWindow.h"
#include "app/SettingsWindow.h"
#include "links/DeviceLink.h"
#include "registry/EditorTarget.h"
#include "reports/Analytics.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/TypeSection.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/controller/LinkEditor.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/ViewServices.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/feedback/FeedbackViews.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QListWidget>
#include <QMenu>
#include <QScrollArea>

namespace {

class ReadableFocusTest : public OperatorDayRig {
protected:
    // Few ports, so that a walk by the keyboard stays short.
    static RouterConnection simulated(const QString &name, std::optional<RouterVendor> simulates)
    {
        return OperatorDayRig::simulated(name, simulates, 8, 8);
    }

    // The application on a router, a deck and a grouped pair, the usage question answered.
    void launchRoom()
    {
        Analytics::shared().acknowledgeDisclosure();
        launchWith({router, deck, partner});
        sidebar().newGroup(deck, {partner});
        settle();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void inBothThemes(const std::function<void()> &check)
    {
        for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
            SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
            ThemeManager::shared().setTheme(theme);
            settle();
            check();
        }
        ThemeManager::shared().setTheme(AppTheme::light);
        settle();
    }

    // The sheet opened over the main window, checked, then closed.
    void expectSheetShowsTheKeyboard(QDialog *sheet, const char *name)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(sheet, nullptr);
        sheet->open();
        settle();
        FocusRingChecks::expectOpensShowingTheKeyboard(sheet);
        sheet->reject();
        settle();
    }

    QDialog *editorFor(const RouterConnection &device)
    {
        return editorOf(EditorTarget{EditorTarget::Existing{device}});
    }

    QDialog *editorOf(const EditorTarget &target)
    {
        store().setEditorTarget(target);
        settle();
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            if (dialog->isVisible() && dialog->inherits("RouterEditorDialog"))
                return dialog;
        }
        return nullptr;
    }

    // The detail walked by Tab and Right from its first control: the sidebar's stops are its
    // own check's.
    void walkDetail()
    {
        QWidget *detail = window->detail();
        ASSERT_NE(detail, nullptr);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget *first = detail;
        while (first && !(first->focusPolicy() & Qt::TabFocus && first->isVisible() && first->isEnabled()))
            first = first->nextInFocusChain() == detail ? nullptr : first->nextInFocusChain();
        if (!first || !detail->isAncestorOf(first))
            return;
        first->setFocus(Qt::TabFocusReason);
        QTest::qWait(0);
        FocusRingChecks::expectEveryStopRinged(window);
    }

    // The add sheet, from the sidebar, adds a simulated unit of `type` (a Videohub where the sheet
    // offers no tile of it) and is closed with Done, by the mouse as the operator closes it; gives
    // whether the unit added is of `type`, whose page Done then shows.
    bool addThroughTheSheetAndPressDone(std::optional<RouterVendor> type)
    {
        sidebar().presentAddDevice();
        settle();
        auto *sheet = qobject_cast<AddDeviceSheet *>(sidebar().sheet().dialog());
        [&] { ASSERT_NE(sheet, nullptr); }();
        if (!sheet)
            return false;
        const QList<TypeTile *> tiles = sheet->typeSection()->visibleTiles();
        const auto ofType = [&](RouterVendor vendor) {
            return std::ranges::find_if(tiles,
                                        [vendor](const TypeTile *tile) { return tile->type() == vendor; });
        };
        auto tile = type ? ofType(*type) : tiles.cend();
        const bool own = tile != tiles.cend();
        if (!own)
            tile = ofType(RouterVendor::blackmagicVideohub);
        [&] { ASSERT_NE(tile, tiles.cend()); }();
        if (tile == tiles.cend())
            return false;
        QTest::mouseClick(*tile, Qt::LeftButton);
        settle();
        auto *editor = sheet->findChild<RouterEditor *>();
        [&] { ASSERT_NE(editor, nullptr); }();
        if (!editor)
            return false;
        editor->model()->setSimulator(true);
        settle();
        QTest::mouseClick(editor->button(AddCommit::Control::add), Qt::LeftButton);
        settle();
        [&] { ASSERT_NE(sheet->receipt(), nullptr); }();
        if (!sheet->receipt())
            return false;
        QTest::mouseClick(sheet->receipt()->doneButton(), Qt::LeftButton);
        settle();
        return own;
    }

    RouterConnection router = simulated(QStringLiteral("Readable router"), std::nullopt);
    RouterConnection deck = simulated(QStringLiteral("Readable deck"), RouterVendor::blackmagicHyperDeck);
    RouterConnection partner =
        simulated(QStringLiteral("Readable deck B"), RouterVendor::blackmagicHyperDeck);
};

// A chosen device row, a chosen group and its members: every text on them and beside them reads
// at the text contrast, in both themes.
TEST_F(ReadableFocusTest, SidebarTextsReadOnChosenRows)
{
    launchRoom();
    for (const QUuid &id : {router.id, store().groups().groups().first().id}) {
        click(id);
        inBothThemes([&] { EXPECT_GT(TextContrastChecks::expectTextsReadable(&sidebar()), 3); });
    }
}

// At launch the keyboard is on the sidebar's chosen row, which shows it; so do the other windows
// and the sheets as they open.
TEST_F(ReadableFocusTest, EveryWindowAndSheetOpensShowingTheKeyboard)
{
    launchRoom();
    click(router.id);
    sidebar().list().setFocus(Qt::OtherFocusReason);
    inBothThemes([&] {
        SCOPED_TRACE("main window");
        FocusRingChecks::expectOpensShowingTheKeyboard(window);
    });
    for (QWidget *opened : {static_cast<QWidget *>(app->showAbout(window)),
                            static_cast<QWidget *>(app->showSettings(window))}) {
        SCOPED_TRACE(opened->objectName().toStdString());
        settle();
        FocusRingChecks::expectOpensShowingTheKeyboard(opened);
        opened->close();
        settle();
    }
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    expectSheetShowsTheKeyboard(editorFor(router), "device editor");
    expectSheetShowsTheKeyboard(new LinkEditor(store(), router, DeviceLink{}, nullptr, window),
                                "link editor");
    DeviceLink follow;
    follow.trigger = DeviceLink::SwitcherProgram{router.id};
    follow.action = DeviceLink::SelectOnController{router.id};
    expectSheetShowsTheKeyboard(new LinkEditor(store(), router, follow, nullptr, window),
                                "link editor on its third recipe");
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    const auto &sheets = ViewServices::shared().deviceSheets;
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it)
        expectSheetShowsTheKeyboard(it.value()(panel()->controller(), window), qPrintable(it.key()));
    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    expectSheetShowsTheKeyboard(
        new HyperDeckEraseSheet(
            panel()->controller(), 1, [](const QString &, const QString &) {}, window),
        "erase sheet");
    if (ViewServices::shared().addDeviceSheet)
        expectSheetShowsTheKeyboard(ViewServices::shared().addDeviceSheet(store(), window), "add device");
}

// Every stop of the Tab chain of every sheet, the device editor, the link editor, the settings
// sections and the report window shows the keyboard with the ring, and so does every place Right
// moves it to inside a control.
TEST_F(ReadableFocusTest, EverySheetShowsTheKeyboardAtEveryStop)
{
    launchRoom();
    click(router.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    const auto walk = [&](QDialog *sheet, const char *name) {
        SCOPED_TRACE(name);
        ASSERT_NE(sheet, nullptr);
        const QPointer<QDialog> open(sheet);
        sheet->open();
        settle();
        EXPECT_GT(FocusRingChecks::expectEveryStopRinged(sheet), 0);
        if (open) {
            open->reject();
            delete open.data();
        }
        settle();
    };
    walk(editorFor(router), "device editor");
    walk(editorFor(deck), "deck editor");
    walk(editorOf(EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}), "new device editor");
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{router.id};
    route.action = DeviceLink::Route{router.id, 1, 0};
    walk(new LinkEditor(store(), router, route, nullptr, window), "link editor");
    const auto &sheets = ViewServices::shared().deviceSheets;
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it)
        walk(it.value()(panel()->controller(), window), qPrintable(it.key()));
    const ViewServices &views = ViewServices::shared();
    if (views.addDeviceSheet)
        walk(views.addDeviceSheet(store(), window), "add device");
    if (views.peerSyncSheet)
        walk(views.peerSyncSheet(store(), window), "nearby copies");

    SettingsWindow *settings = app->showSettings(window);
    for (const SettingsSection section : settings->sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        settings->select(section);
        settle();
        FocusRingChecks::expectEveryStopRinged(settings);
    }
    settings->close();

    FeedbackViews::install();
    ViewServices::shared().startReport(ReportButtonRequest{QStringLiteral("bug"), {}});
    settle();
    QWidget *report = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("FeedbackWindowRoot"))
            report = top;
    ASSERT_NE(report, nullptr) << "the report window";
    FocusRingChecks::expectEveryStopRinged(report);
    report->close();
}

class PanelFocusTest : public ReadableFocusTest, public ::testing::WithParamInterface<PanelKind> {
protected:
    // The window launched over a few simulated devices of the kind, its page shown; the devices.
    QList<RouterConnection> launchShowingTheKind(const QString &name)
    {
        const QList<RouterConnection> devices =
            kindDevices(name, GetParam().simulates, GetParam().group, 8, 8);
        Analytics::shared().acknowledgeDisclosure();
        launchWith(devices);
        showKind(devices, GetParam().group);
        return devices;
    }
};

// Every panel a simulated device brings up, walked by Tab and Right from its first control.
TEST_P(PanelFocusTest, EveryPanelShowsTheKeyboardAtEveryStop)
{
    launchShowingTheKind(QStringLiteral("Walked"));
    walkDetail();
}

// Done on the add sheet, and Tab from wherever the keyboard is then: every stop of the main window's
// whole chain, with each kind's page shown, is in sight and ringed. A unit of the kind's own type
// brings its page up on Done; a kind the sheet offers no tile of is chosen again after it.
TEST_P(PanelFocusTest, EveryStopAfterDoneShowsTheKeyboard)
{
    const QList<RouterConnection> devices = launchShowingTheKind(QStringLiteral("Done"));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const bool shown = addThroughTheSheetAndPressDone(GetParam().group ? std::nullopt : GetParam().simulates);
    if (HasFatalFailure())
        return;
    if (shown)
        runUntil([&] { return panel() && panel()->controller().isConnected(); }, 2000);
    else
        showKind(devices, GetParam().group);
    settle();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *after = QApplication::focusWidget();
    ASSERT_NE(after, nullptr) << "nothing has the keyboard after Done";
    QTest::keyClick(after, Qt::Key_Tab);
    QTest::qWait(0);
    EXPECT_GT(FocusRingChecks::expectEveryStopRinged(window), 1);
}

// A click on a row of every list of every panel, and of the sidebar beside it, rings no row: the
// rings show for the keyboard alone.
TEST_P(PanelFocusTest, AClickOnARowOfEveryListRingsNoRow)
{
    launchShowingTheKind(QStringLiteral("Clicked"));
    EXPECT_GE(FocusRingChecks::expectClickedRowsUnringed(window), 1) << "not even the sidebar's rows";
}

// The same in Settings: a section picked by a click on its row shows no ring round its label, nor
// does a row of a list its pane holds; an arrow key brings the ring back onto the section list.
TEST_F(ReadableFocusTest, AClickOnARowOfEverySettingsListRingsNoRow)
{
    FeedbackViews::install();
    launchRoom();
    SettingsWindow *settings = app->showSettings(window);
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QListWidget *sections = settings->sidebar();
    for (int row = 0; row < sections->count(); ++row) {
        const QString title = sections->item(row)->text();
        SCOPED_TRACE(title.toStdString());
        QTest::mouseClick(sections->viewport(), Qt::LeftButton, {},
                          sections->visualItemRect(sections->item(row)).center());
        settle();
        ASSERT_EQ(settings->heading(), title);
        ASSERT_EQ(settings->focusWidget(), sections);
        FocusRingChecks::expectUnringed(settings, QStringLiteral("after a click on ") + title);
        FocusRingChecks::expectClickedRowsUnringed(settings, settings->findChild<QScrollArea *>());
    }
    sections->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(sections, Qt::Key_Up);
    settle();
    FocusRingChecks::expectRinged(settings, QStringLiteral("after Up"));
    settings->close();
}

// The SuperSource workspace in each of its panes, with saved layouts to show as tiles.
TEST_F(ReadableFocusTest, TheSuperSourceWorkspaceShowsTheKeyboardInEveryPane)
{
    const RouterConnection device =
        simulated(QStringLiteral("Walked SuperSource"), RouterVendor::atemSuperSource);
    Analytics::shared().acknowledgeDisclosure();
    launchWith({device});
    SuperSourceLayout first;
    first.name = QStringLiteral("Two up");
    SuperSourceLayout second;
    second.name = QStringLiteral("Quad");
    layouts.add({first, second});
    click(device.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    auto *view = window->detail()->findChild<SuperSourceView *>();
    ASSERT_NE(view, nullptr);
    using Pane = SuperSourceWorkspace::Pane;
    for (const Pane pane : {Pane::layouts, Pane::box, Pane::look}) {
        SCOPED_TRACE(int(pane));
        view->workspace().setPane(pane);
        settle();
        walkDetail();
    }
}

const auto focusKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, PanelFocusTest, ::testing::ValuesIn(everyPanelKind()), focusKindName);

// Alt+F opens the File menu; one Escape closes it and the keyboard is where it was, so Tab moves on.
TEST_F(ReadableFocusTest, MenuBarGivesTheKeyboardBackOnTheFirstEscape)
{
    launchRoom();
    click(router.id);
    sidebar().list().setFocus(Qt::OtherFocusReason);
    QTest::qWait(0);
    ASSERT_EQ(QApplication::focusWidget(), &sidebar().list());
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    settle();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &sidebar().list()) << "the menu bar kept the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), &sidebar().list()) << "Tab did nothing";
    EXPECT_NE(QApplication::focusWidget(), window->menuBar());
}

} // namespace
