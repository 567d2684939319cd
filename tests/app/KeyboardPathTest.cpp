// Where the keyboard goes and how it shows: Tab from the sidebar reaches a router's lists first,
// each window opens showing which control has the keyboard, and every focus ring is the accent
// ring, read from what the window draws.
#include "OperatorDayRig.h"

#include "app/AboutWindow.h"
#include "app/SettingsWindow.h"
#include "reports/Analytics.h"
#include "ui/design/SystemColor.h"
#include "ui/panel/CapsuleButton.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/PortListView.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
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

    // Tab presses from the sidebar's list until `reached`; -1 when it is not reached in ten.
    int pressesTo(const std::function<bool(QWidget *)> &reached)
    {
        sidebar().list().setFocus(Qt::TabFocusReason);
        for (int press = 1; press <= 10; ++press) {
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
        const int header =
            pressesTo([](QWidget *widget) { return qobject_cast<CapsuleButton *>(widget) != nullptr; });
        EXPECT_LT(lists, header);
    }
}

// Settings and About open with a control holding the keyboard, drawn as such.
TEST_F(KeyboardPathTest, EachWindowOpensShowingWhereTheKeyboardIs)
{
    openRouter();
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "the main window";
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

} // namespace
