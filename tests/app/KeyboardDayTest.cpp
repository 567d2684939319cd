// A keyboard-only operator's day in the real main window: every step is a key typed to the widget
// that has the keyboard, and every check is what the operator would see (the route on the device,
// the selection, the window's title, the theme).
#include "OperatorDayRig.h"

#include "app/SettingsWindow.h"
#include "reports/Analytics.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/design/VTSegment.h"
#include "ui/design/VTSegmentButton.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/PortListView.h"
#include "ui/panel/RoutingArea.h"

#include <QToolButton>

namespace {

class KeyboardDayTest : public OperatorDayRig {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        // The usage question, a window of its own, would take the keyboard first.
        Analytics::shared().acknowledgeDisclosure();
    }

    void TearDown() override
    {
        OperatorDayRig::TearDown();
        ThemeManager::shared().setTheme(AppTheme::system);
    }

    // A key typed to whatever has the keyboard, as the window system delivers it.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard";
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }

    void keys(int key, int times)
    {
        for (int i = 0; i < times; ++i)
            this->key(key);
    }

    // Tab (or Shift+Tab) until the keyboard is on a widget that `reached` accepts.
    bool tabTo(const std::function<bool(QWidget *)> &reached, bool backwards = false)
    {
        for (int press = 0; press < 80; ++press) {
            if (QWidget *focused = QApplication::focusWidget(); focused && reached(focused))
                return true;
            key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return false;
    }

    // A window the operator's last key opened comes forward, as the window manager brings it.
    static void comesForward(QWidget *window)
    {
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    static SettingsWindow *shownSettings()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *settings = qobject_cast<SettingsWindow *>(top); settings && settings->isVisible())
                return settings;
        }
        return nullptr;
    }

    static bool inPane(QWidget *widget, const char *pane)
    {
        return qobject_cast<PortListView *>(widget) && widget->parentWidget() &&
            widget->parentWidget()->objectName() == QLatin1String(pane);
    }

    // A segment of a segmented control (found by the control), reached by Tab and picked with the
    // arrows, as the control moves its choice.
    void choose(const std::function<bool(QWidget *)> &isControl, const QString &segment)
    {
        ASSERT_TRUE(tabTo([&](QWidget *widget) {
            return qobject_cast<QAbstractButton *>(widget) &&
                qobject_cast<VTSegment *>(widget->parentWidget()) && isControl(widget->parentWidget());
        })) << segment.toStdString();
        const auto *control = static_cast<VTSegment *>(QApplication::focusWidget()->parentWidget());
        const auto on = [&] {
            return control->current() >= 0 && control->segments().at(control->current())->text() == segment;
        };
        for (const int arrow : {Qt::Key_Right, Qt::Key_Left}) {
            for (int press = 0; press < 4 && !on(); ++press)
                key(arrow);
        }
        EXPECT_TRUE(on()) << segment.toStdString();
    }

    // A segment of one of the panel's pickers, named as the picker is for assistive technology.
    void choose(const QString &picker, const QString &segment)
    {
        choose([&](QWidget *row) { return row->accessibleName() == picker; }, segment);
    }

    SidebarModel::Kind sidebarRow() const
    {
        const QModelIndex current = sidebar().list().currentIndex();
        return current.isValid() ? sidebar().model().row(current.row()).kind : SidebarModel::Kind::notice;
    }

    RouterController &controller() const { return panel()->controller(); }
    std::optional<int> routed(int destination) const { return controller().state().source(destination, 0); }

    // The row the keyboard is on in the list that has it; the first when it is on none.
    static int listRow()
    {
        const auto *list = qobject_cast<const QAbstractItemView *>(QApplication::focusWidget());
        return list && list->currentIndex().isValid() ? list->currentIndex().row() : 0;
    }
};

TEST_F(KeyboardDayTest, AnOperatorsDayByKeysAlone)
{
    launch();
    comesForward(window);
    const QList<RouterConnection> before = store().connections();

    // A simulated Videohub added through the add-device sheet: the sidebar's Add row, the search,
    // the tile, Simulator in the details, Add, and the receipt's Done.
    ASSERT_TRUE(tabTo([&](QWidget *widget) { return widget == &sidebar().list(); }));
    for (int press = 0; press < 20 && sidebarRow() != SidebarModel::Kind::addRow; ++press)
        key(Qt::Key_Down);
    ASSERT_EQ(sidebarRow(), SidebarModel::Kind::addRow);
    key(Qt::Key_Return);
    QPointer<QDialog> adding = sidebar().sheet().dialog();
    ASSERT_TRUE(adding && adding->isVisible());
    comesForward(adding);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("videohub"));
    settle();
    ASSERT_TRUE(tabTo([](QWidget *widget) {
        const auto *tile = qobject_cast<TypeTile *>(widget);
        return tile && tile->type() == RouterVendor::blackmagicVideohub;
    }));
    key(Qt::Key_Return);
    const auto hardware = [](QWidget *widget) {
        return qobject_cast<VTSegmentButton *>(widget) &&
            widget->parentWidget()->accessibleName() == QStringLiteral("Hardware");
    };
    ASSERT_TRUE(tabTo(hardware));
    if (static_cast<VTSegmentButton *>(QApplication::focusWidget())->text() != QStringLiteral("Simulator"))
        key(Qt::Key_Right);
    const auto simulator = [&] {
        for (VTSegmentButton *button : adding->findChildren<VTSegmentButton *>()) {
            if (button->text() == QStringLiteral("Simulator") && button->isVisible())
                return button;
        }
        return static_cast<VTSegmentButton *>(nullptr);
    };
    ASSERT_TRUE(simulator() && simulator()->isChecked());
    key(Qt::Key_Return); // Add
    key(Qt::Key_Return); // Done
    EXPECT_FALSE(adding && adding->isVisible());
    ASSERT_EQ(store().connections().size(), before.size() + 1);
    const RouterConnection added = store().connections().last();
    EXPECT_EQ(added.vendor, RouterVendor::simulator);
    EXPECT_EQ(added.simulates, RouterVendor::blackmagicVideohub);

    // Done selected it; the sidebar's keyboard is on it, and its panel connects.
    comesForward(window);
    EXPECT_EQ(store().selection(), SidebarSelection::device(added.id));
    const QModelIndex keyboardRow = sidebar().list().currentIndex();
    ASSERT_TRUE(keyboardRow.isValid());
    EXPECT_EQ(sidebar().model().row(keyboardRow.row()).id, added.id) << "the sidebar's keyboard is on it";
    ASSERT_TRUE(runUntil(
        [&] { return panel() && controller().connection().id == added.id && controller().isConnected(); }));
    EXPECT_TRUE(window->windowTitle().startsWith(added.name)) << window->windowTitle().toStdString();

    // A route in the list: destination 3, then source 8.
    choose(QStringLiteral("View"), QStringLiteral("Dropdown"));
    ASSERT_TRUE(tabTo([](QWidget *widget) { return inPane(widget, "destinationsPane"); }));
    keys(Qt::Key_Down, 2);
    key(Qt::Key_Space);
    EXPECT_EQ(controller().selectedDestination(), 2);
    ASSERT_TRUE(tabTo([](QWidget *widget) { return inPane(widget, "sourcesPane"); }, true));
    // Tab comes in on the source the destination shows, not on the first.
    ASSERT_EQ(routed(2), std::optional(listRow()));
    keys(Qt::Key_Down, 7 - listRow());
    key(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return routed(2) == 7; }));

    // A route in the matrix: the cursor to source 4, destination 5.
    choose(QStringLiteral("View"), QStringLiteral("Crosspoint"));
    ASSERT_TRUE(tabTo([](QWidget *widget) { return qobject_cast<CrosspointMatrixView *>(widget); }));
    keys(Qt::Key_Right, 3);
    keys(Qt::Key_Down, 4);
    key(Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return routed(4) == 3; }));

    // Two destinations staged in the list with Multiple, a source for both, and Return takes them.
    choose(QStringLiteral("View"), QStringLiteral("Dropdown"));
    ASSERT_TRUE(tabTo([](QWidget *widget) {
        const auto *button = qobject_cast<QToolButton *>(widget);
        return button && button->text() == QStringLiteral("Multiple");
    }));
    key(Qt::Key_Space);
    EXPECT_EQ(controller().takeMode(), TakeMode::confirm);
    ASSERT_TRUE(tabTo([](QWidget *widget) { return inPane(widget, "destinationsPane"); }));
    // The selected destination (number 3) is in the gang already, and Tab comes in on it; number
    // 6 joins it.
    EXPECT_EQ(listRow(), 2);
    keys(Qt::Key_Down, 5 - listRow());
    key(Qt::Key_Space);
    ASSERT_EQ(controller().xyTargets(), (QList<int>{2, 5}));
    const std::optional<int> before2 = routed(2);
    const std::optional<int> before5 = routed(5);
    ASSERT_TRUE(tabTo([](QWidget *widget) { return inPane(widget, "sourcesPane"); }, true));
    keys(Qt::Key_Down, 9 - listRow());
    key(Qt::Key_Space);
    ASSERT_TRUE(controller().pendingTake());
    EXPECT_EQ(controller().pendingTake()->destinations, (QList<int>{2, 5}));
    EXPECT_NE(routed(5), 9) << "staging sends nothing";
    key(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return routed(2) == 9 && routed(5) == 9; }));

    // Undo takes both back in one step.
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return routed(2) == before2 && routed(5) == before5; }));

    // Settings by Ctrl+, to its Appearance section, the theme switched to Dark, closed with Escape.
    key(Qt::Key_Comma, Qt::ControlModifier);
    QPointer<SettingsWindow> settings = shownSettings();
    ASSERT_TRUE(settings);
    comesForward(settings);
    ASSERT_TRUE(tabTo(
        [](QWidget *widget) { return widget->accessibleName() == QStringLiteral("Settings sections"); }));
    for (int press = 0; press < 10 && settings->selected() != SettingsSection::appearance; ++press)
        key(Qt::Key_Down);
    ASSERT_EQ(settings->selected(), SettingsSection::appearance);
    choose([](QWidget *control) { return control->accessibleName() == QStringLiteral("Theme"); },
           QStringLiteral("Dark"));
    EXPECT_EQ(ThemeManager::shared().theme(), AppTheme::dark);
    EXPECT_LT(window->palette().color(QPalette::Window).lightness(), 128) << "the main window went dark too";
    key(Qt::Key_Escape);
    EXPECT_FALSE(settings && settings->isVisible());

    // The day ends with Ctrl+Q, through the one quit path.
    comesForward(window);
    EXPECT_TRUE(window->windowTitle().startsWith(added.name));
    QTimer::singleShot(0, window,
                       [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runApplication(), 0);
    app.reset();
}

} // namespace
