// Where the keyboard goes and how it shows: Tab from the sidebar reaches a router's lists first,
// each window opens showing which control has the keyboard, and every focus ring is the accent
// ring, read from what the window draws.
#include "OperatorDayRig.h"
#include "PanelKinds.h"

#include "app/AboutWindow.h"
#include "app/FocusRingChecks.h"
#include "app/SettingsWindow.h"
#include "reports/Analytics.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/TypeSection.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTKeyboardHandoff.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/panel/CapsuleButton.h"
#include "ui/panel/ControlBar.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/PanelHeaderRow.h"
#include "ui/panel/PortListView.h"
#include "ui/panel/RoutingArea.h"
#include "ui/panel/SourceDestinationsSheet.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class KeyboardPathTest : public OperatorDayRig {
protected:
    void openRouter()
    {
        router.name = QStringLiteral("Keys router");
        router.vendor = RouterVendor::simulator;
        router.simSourceCount = 8;
        router.simDestinationCount = 8;
        {
            ConnectionStore writer(storeFolder());
            writer.setConnections({router});
            ASSERT_TRUE(writer.save());
        }
        // The usage question, a window of its own, would take the keyboard first.
        Analytics::shared().acknowledgeDisclosure();
        launch();
        click(router.id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        settle();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    static void tab(bool backwards = false)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::qWait(0);
    }

    // Tab presses from the sidebar's list until `reached`; -1 when it is not reached in `limit`.
    int pressesTo(const std::function<bool(QWidget *)> &reached, int limit = 10)
    {
        sidebar().list().setFocus(Qt::TabFocusReason);
        for (int press = 1; press <= limit; ++press) {
            tab();

            if (reached(QApplication::focusWidget()))
                return press;
        }
        return -1;
    }

    static bool inPane(const QWidget *widget, const char *pane)
    {
        return qobject_cast<const PortListView *>(widget) &&
            widget->parentWidget()->objectName() == QLatin1String(pane);
    }

    RouterConnection router;
};

// The lists, then the matrix, each at most three Tab presses from the sidebar, the panel's header
// buttons after them; and the same after the layout was switched back and forth.
TEST_F(KeyboardPathTest, TabGoesFromTheSidebarToTheRoutingListsFirst)
{
    openRouter();
    RouterController &controller = panel()->controller();
    for (const RouteViewMode mode : {RouteViewMode::list, RouteViewMode::matrix, RouteViewMode::list}) {
        controller.setViewMode(mode);
        settle();
        if (mode == RouteViewMode::list) {
            const int sources = pressesTo([](QWidget *widget) { return inPane(widget, "sourcesPane"); });
            EXPECT_GE(sources, 1);
            EXPECT_LE(sources, 2);
            tab();
            EXPECT_TRUE(inPane(QApplication::focusWidget(), "destinationsPane"));
            EXPECT_LE(sources + 1, 3);
        } else {
            const int matrix = pressesTo(
                [](QWidget *widget) { return qobject_cast<CrosspointMatrixView *>(widget) != nullptr; });
            EXPECT_GE(matrix, 1);
            EXPECT_LE(matrix, 3);
        }
        // Back from the first list is the sidebar, not the header.
        for (int press = 0; press < 3 && !sidebar().isAncestorOf(QApplication::focusWidget()); ++press)
            tab(true);
        EXPECT_TRUE(sidebar().isAncestorOf(QApplication::focusWidget()))
            << QApplication::focusWidget()->metaObject()->className();
        // The header's buttons come after the lists.
        const int lists =
            pressesTo([](QWidget *widget) { return qobject_cast<QAbstractScrollArea *>(widget) != nullptr; });
        // The control bar and the scope bar come between them.
        const int header =
            pressesTo([](QWidget *widget) { return qobject_cast<CapsuleButton *>(widget) != nullptr; }, 40);
        EXPECT_LT(lists, header);
    }
}

// One Tab cycle from the sidebar meets the panel's parts in one order (the lists, the rest of the
// routing area, the control bar, the scope bar, the header, the window's toolbar), each control
// that takes the keyboard once: a segmented control's unchosen segments, which take no keyboard,
// must not break the order that follows them. In both layouts.
TEST_F(KeyboardPathTest, TabMeetsThePanelsPartsInOrderAndEachControlOnce)
{
    openRouter();
    RouterController &controller = panel()->controller();
    QWidget *area = panel()->findChild<RoutingArea *>();
    auto *bar = panel()->findChild<ControlBar *>();
    QWidget *scope = panel()->findChild<QWidget *>(QStringLiteral("scopeBar"));
    auto *header = panel()->findChild<PanelHeaderRow *>();
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("detailToolBar"));
    ASSERT_TRUE(area && bar && scope && header && toolBar);
    const QList<const QWidget *> parts{area, bar, scope, header, toolBar};
    // The lists rank 0, the rest of the routing area 1, and each later part one more; -1 outside.
    const auto rank = [&](const QWidget *widget) {
        if (area->isAncestorOf(widget))
            return qobject_cast<const QAbstractScrollArea *>(widget) ? 0 : 1;
        for (qsizetype part = 1; part < parts.size(); ++part)
            if (parts.at(part)->isAncestorOf(widget))
                return int(part) + 1;
        return -1;
    };
    const auto name = [](const QWidget *widget) {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return QStringLiteral("%1 [%2] %3")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName(),
                 button ? button->text() : QString())
            .toStdString();
    };
    for (const RouteViewMode mode : {RouteViewMode::list, RouteViewMode::matrix}) {
        SCOPED_TRACE(int(mode));
        controller.setViewMode(mode);
        settle();
        QSet<const QWidget *> expected;
        for (const QWidget *part : parts)
            for (const QWidget *each : part->findChildren<QWidget *>())
                if (each->isVisible() && VTKeyboardHandoff::takesKeyboard(each))
                    expected.insert(each);
        sidebar().list().setFocus(Qt::TabFocusReason);
        QList<const QWidget *> met;
        for (int press = 0; press < 80; ++press) {
            tab();
            const QWidget *focused = QApplication::focusWidget();
            if (focused == &sidebar().list())
                break;
            if (rank(focused) >= 0)
                met << focused;
        }
        ASSERT_FALSE(met.isEmpty());
        for (qsizetype i = 1; i < met.size(); ++i)
            EXPECT_LE(rank(met.at(i - 1)), rank(met.at(i)))
                << name(met.at(i)) << " comes after " << name(met.at(i - 1));
        for (const QWidget *each : std::as_const(expected))
            EXPECT_EQ(met.count(each), 1) << name(each);
    }
}

// A router that drops while the keyboard is in its lists hands the keyboard to its connect prompt,
// and the panel that comes back takes it again, rather than the window's search fields.
TEST_F(KeyboardPathTest, ADroppedRouterKeepsTheKeyboardInItsPlace)
{
    openRouter();
    RouterController &controller = panel()->controller();
    ASSERT_GE(pressesTo([](QWidget *widget) { return inPane(widget, "sourcesPane"); }), 1);
    controller.disconnect();
    settle();
    ASSERT_FALSE(controller.isConnected());
    auto *connect = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    ASSERT_NE(connect, nullptr) << "the keyboard went to "
                                << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
    EXPECT_TRUE(panel()->isAncestorOf(connect));
    EXPECT_EQ(connect->text().remove(u'&'), QStringLiteral("Connect"));
    QTest::keyClick(connect, Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return controller.isConnected(); }));
    settle();
    EXPECT_TRUE(inPane(QApplication::focusWidget(), "sourcesPane"))
        << "the keyboard went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// Tab into a list rings the row it shows as chosen (the selected destination), not its first.
TEST_F(KeyboardPathTest, TabIntoAListRingsItsChosenRow)
{
    openRouter();
    RouterController &controller = panel()->controller();
    controller.setViewMode(RouteViewMode::list);
    controller.setDirection(RoutingDirection::destinationLed);
    settle();
    controller.focusDestination(5);
    settle();
    ASSERT_GE(pressesTo([](QWidget *widget) { return inPane(widget, "destinationsPane"); }), 1);
    auto *list = qobject_cast<PortListView *>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(list->model()->data(list->currentIndex()).toString().section(u',', 0, 0), QStringLiteral("6"))
        << "the keyboard came in on " << list->model()->data(list->currentIndex()).toString().toStdString();
}

// A device of every kind that drops while the keyboard is on a control of its panel, and comes
// back, gives the keyboard back to that control, not to the panel's first.
class ComingBackTest : public OperatorDayRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(ComingBackTest, ADeviceThatComesBackGivesTheKeyboardBackWhereItWas)
{
    const RouterConnection device =
        simulated(QStringLiteral("Back ") + QString::fromLatin1(GetParam().name), GetParam().simulates);
    Analytics::shared().acknowledgeDisclosure();
    launchWith({device});
    click(device.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    QApplication::setActiveWindow(window);
    const auto name = [](const QWidget *widget) {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return QStringLiteral("%1 [%2] %3")
            .arg(QString::fromLatin1(widget ? widget->metaObject()->className() : "nothing"),
                 widget ? widget->accessibleName() : QString(), button ? button->text() : QString())
            .toStdString();
    };
    // The last control of the panel's own: the first is where a panel made anew would put it.
    QWidget *last = nullptr;
    for (QWidget *each : panel()->findChildren<QWidget *>())
        if (each->isVisible() && VTKeyboardHandoff::takesKeyboard(each))
            last = each;
    ASSERT_NE(last, nullptr);
    last->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), last);
    const std::string had = name(last);
    RouterController &controller = panel()->controller();
    controller.disconnect();
    settle();
    controller.connect();
    ASSERT_TRUE(runUntil([&] { return controller.isConnected(); }));
    // The control may come, or become able to take the keyboard, with the device's first report.
    runUntil([&] { return name(QApplication::focusWidget()) == had; }, 3000);
    EXPECT_EQ(name(QApplication::focusWidget()), had);
    EXPECT_TRUE(panel()->isAncestorOf(QApplication::focusWidget()));
}

// A list of a device of every kind that drops while the keyboard is on its third row, and comes
// back, gives the keyboard back on that row, not on its first; the row the operator chose stays
// chosen.
TEST_P(ComingBackTest, AListThatComesBackGivesTheKeyboardBackOnItsRow)
{
    const RouterConnection device =
        simulated(QStringLiteral("Row ") + QString::fromLatin1(GetParam().name), GetParam().simulates);
    Analytics::shared().acknowledgeDisclosure();
    launchWith({device});
    click(device.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    QApplication::setActiveWindow(window);
    // The last list of the panel with rows enough, as the arrows reach its rows.
    const auto lists = [&] {
        QList<QAbstractItemView *> found;
        for (QAbstractItemView *each : panel()->findChildren<QAbstractItemView *>())
            if (each->isVisible() && VTKeyboardHandoff::takesKeyboard(each) && each->model() &&
                each->model()->rowCount(each->rootIndex()) >= 4)
                found.append(each);
        return found;
    };
    const QList<QAbstractItemView *> before = lists();
    if (before.isEmpty())
        GTEST_SKIP() << "the panel shows no list of four rows or more";
    QAbstractItemView *list = before.constLast();
    const qsizetype nth = before.size() - 1;
    const std::string had =
        list->metaObject()->className() + std::string(" ") + list->accessibleName().toStdString();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 2);
    const auto chosen = [](const QAbstractItemView *view) {
        QList<int> rows;
        for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
            rows.append(index.row());
        return rows;
    };
    const QList<int> chosenRows = chosen(list);
    RouterController &controller = panel()->controller();
    controller.disconnect();
    settle();
    controller.connect();
    ASSERT_TRUE(runUntil([&] { return controller.isConnected(); }));
    // The list comes with the panel made again, its rows with the device's first report. A list
    // whose rows hold controls may hand the keyboard to the control of its row.
    const auto inList = [&](QAbstractItemView *view) {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == view || view->isAncestorOf(focus));
    };
    ASSERT_TRUE(runUntil(
        [&] {
            const QList<QAbstractItemView *> now = lists();
            return now.size() == before.size() && inList(now.at(nth));
        },
        3000))
        << "the keyboard is not back on " << had << " but on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    QAbstractItemView *back = lists().at(nth);
    EXPECT_EQ(back->currentIndex().row(), 2) << "the keyboard came back on another row";
    EXPECT_EQ(chosen(back), chosenRows) << "the rows chosen changed";
}

std::vector<PanelKind> deviceKinds()
{
    std::vector<PanelKind> kinds;
    for (const PanelKind &kind : panelKinds)
        if (!kind.group)
            kinds.push_back(kind);
    return kinds;
}

const auto comingBackName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, ComingBackTest, ::testing::ValuesIn(deviceKinds()), comingBackName);

// Settings and About open with a control holding the keyboard, drawn as such.
TEST_F(KeyboardPathTest, EachWindowOpensShowingWhereTheKeyboardIs)
{
    openRouter();
    // The click that chose the router put the main window's rings away.
    EXPECT_FALSE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "the main window";
    const QList<std::function<QWidget *()>> opens{
        [&] { return static_cast<QWidget *>(app->showSettings(window)); },
        [&] { return static_cast<QWidget *>(app->showAbout(window)); },
    };
    for (const auto &open : opens) {
        QWidget *opened = open();
        QApplication::setActiveWindow(opened);
        ASSERT_TRUE(QTest::qWaitForWindowActive(opened));
        settle();
        SCOPED_TRACE(opened->objectName().toStdString());
        ASSERT_NE(opened->focusWidget(), nullptr) << "nothing has the keyboard";
        EXPECT_TRUE(opened->focusWidget()->isVisible());
        EXPECT_TRUE(opened->testAttribute(Qt::WA_KeyboardFocusChange)) << "its focus is not drawn";
        opened->close();
    }
}

// A staged route goes on air with Return only while the keyboard is in the router's routing area
// or its control bar; on a sidebar row, in a sheet or in another window's pane, Return does what
// that place does and nothing is taken.
TEST_F(KeyboardPathTest, ReturnTakesAStagedRouteOnlyFromTheRoutingAreaOrTheBar)
{
    openRouter();
    RouterController &controller = panel()->controller();
    controller.setTakeMode(TakeMode::confirm);
    controller.setViewMode(RouteViewMode::list);
    settle();
    const std::optional<int> before = controller.state().source(1, 0);
    ASSERT_NE(before, 3);
    const auto stage = [&](int source) {
        controller.selectCrosspoint(source, 1);
        settle();
        ASSERT_TRUE(controller.pendingTake());
    };
    const auto returnIn = [&](QWidget *where) {
        where->window()->activateWindow();
        QApplication::setActiveWindow(where->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(where->window()));
        where->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), where);
        QTest::keyClick(where, Qt::Key_Return);
        runUntil([] { return false; }, 400);
        settle();
    };

    stage(3);
    returnIn(&sidebar().list());
    EXPECT_EQ(controller.state().source(1, 0), before) << "Return on a sidebar row took the route";

    // A sheet's list: Return chooses the row there.
    const int fed = controller.state().source(0, 0).value_or(0);
    panel()->inspectSource(fed);
    settle();
    // The sheet goes once a row is chosen: it is held so as to see it gone, not read after.
    const QPointer<SourceDestinationsSheet> sheet =
        qobject_cast<SourceDestinationsSheet *>(panel()->presenter().dialog());
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->list().count(), 0);
    sheet->list().setCurrentRow(0);
    returnIn(&sheet->list());
    EXPECT_TRUE(!sheet || !sheet->isVisible()) << "Return did not choose the sheet's row";
    EXPECT_EQ(controller.state().source(1, 0), before) << "Return in a sheet took the route";

    // Another window's pane: the settings' section list.
    stage(3);
    auto *settings = app->showSettings(window);
    settle();
    QWidget *sections = nullptr;
    for (QWidget *each : settings->findChildren<QWidget *>())
        if (each->accessibleName() == QStringLiteral("Settings sections"))
            sections = each;
    ASSERT_NE(sections, nullptr);
    returnIn(sections);
    EXPECT_EQ(controller.state().source(1, 0), before) << "Return in the settings took the route";
    settings->close();
    settle();

    // The routing area's destination list, and the bar: Return takes.
    stage(3);
    PortListView *destinations = nullptr;
    for (PortListView *list : panel()->panel()->findChildren<PortListView *>())
        if (inPane(list, "destinationsPane"))
            destinations = list;
    ASSERT_NE(destinations, nullptr);
    returnIn(destinations);
    EXPECT_EQ(controller.state().source(1, 0), 3) << "Return in the routing area did not take";
    stage(5);
    returnIn(&panel()->controlBar()->takeButton());
    EXPECT_EQ(controller.state().source(1, 0), 5) << "Return in the control bar did not take";
}

// How many pixels of `image` inside `area` are drawn in `colour` (the accent by default).
int accentPixels(const QImage &image, const QRect &area, QColor accent = {})
{
    if (!accent.isValid())
        accent = SystemColors::current(SystemColor::accent);
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
                    std::abs(pixel.blue() - accent.blue()) <
                40)
                ++count;
        }
    }
    return count;
}

// A radio button, a check box and a header capsule with the keyboard on them each draw the accent
// ring around them, in both themes; without the keyboard, none.
TEST_F(KeyboardPathTest, EveryFocusRingIsTheAccentRing)
{
    ThemeManager::shared().install();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        QWidget form;
        form.setWindowTitle(QStringLiteral("Focus rings"));
        auto *column = new QVBoxLayout(&form);
        auto *first = new QCheckBox(QStringLiteral("Before"), &form);
        auto *radio = new QRadioButton(QStringLiteral("Off"), &form);
        auto *check = new QCheckBox(QStringLiteral("Allow the network"), &form);
        auto *capsule = new CapsuleButton(QStringLiteral("Labels"), QStringLiteral("tag"), 14, &form);
        auto *sections = new QListWidget(&form);
        sections->addItems({QStringLiteral("General"), QStringLiteral("Appearance")});
        sections->setCurrentRow(0);
        for (QWidget *control :
             {static_cast<QWidget *>(first), static_cast<QWidget *>(radio), static_cast<QWidget *>(check),
              static_cast<QWidget *>(capsule), static_cast<QWidget *>(sections)})
            column->addWidget(control);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        first->setFocus(Qt::TabFocusReason);
        for (QWidget *control : {static_cast<QWidget *>(radio), static_cast<QWidget *>(check),
                                 static_cast<QWidget *>(capsule)}) {
            const QRect around = control->geometry().adjusted(-2, -2, 2, 2);
            const int resting = accentPixels(form.grab().toImage(), around);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), control);
            const int focused = accentPixels(form.grab().toImage(), around);
            EXPECT_GE(focused - resting, 2 * control->height())
                << control->metaObject()->className() << " draws no accent ring";
        }
        // A selected row, filled with the accent, shows the keyboard by a line in its text colour.
        QRect row = sections->visualItemRect(sections->item(0));
        row.moveTopLeft(sections->viewport()->mapTo(&form, row.topLeft()));
        const QColor text = sections->palette().color(QPalette::HighlightedText);
        const int resting = accentPixels(form.grab().toImage(), row, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), sections);
        EXPECT_GE(accentPixels(form.grab().toImage(), row, text) - resting, row.width())
            << "the selected row does not show the keyboard";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// Done on the add sheet brings the new device up, still connecting: the stops Tab reaches from
// there, its prompt's buttons and the routing area's search fields, all show the keyboard.
TEST_F(KeyboardPathTest, TabAfterDoneOnTheAddSheetRingsEachStop)
{
    openRouter();
    sidebar().presentAddDevice();
    settle();
    auto *sheet = qobject_cast<AddDeviceSheet *>(sidebar().sheet().dialog());
    ASSERT_TRUE(sheet);
    const QList<TypeTile *> tiles = sheet->typeSection()->visibleTiles();
    const auto tile = std::ranges::find_if(
        tiles, [](const TypeTile *t) { return t->type() == RouterVendor::blackmagicVideohub; });
    ASSERT_NE(tile, tiles.cend());
    QTest::mouseClick(*tile, Qt::LeftButton);
    settle();
    auto *editor = sheet->findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    editor->model()->setHost(QStringLiteral("192.0.2.7"));
    settle();
    QTest::mouseClick(editor->button(AddCommit::Control::add), Qt::LeftButton);
    settle();
    ASSERT_TRUE(sheet->receipt());
    QTest::keyClick(sheet->receipt()->doneButton(), Qt::Key_Return);
    settle();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (int press = 1; press <= 4; ++press) {
        tab();
        FocusRingChecks::expectRinged(window, QStringLiteral("on Tab %1 after Done").arg(press));
    }
}

} // namespace
