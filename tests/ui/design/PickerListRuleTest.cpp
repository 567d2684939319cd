// A picker's open list, as the operator opens it by the pointer or by keys, wherever the picker
// stands on the screen: the pointer rests on the chosen item or on none, so a hand that moves a
// hair before a Return keeps the choice; Escape closes the list and nothing around it.
#include "ui/design/ThemeManager.h"
#include "ui/design/VTPickerListRule.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

class PickerListPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThemeManager::shared().install();
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    }

    static void settleLists()
    {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
    }

    // A frameless window holding a picker of `count` items, inside a page scrolled by 200 points,
    // placed so that the picker's top stands at `top` on the screen.
    QComboBox *pickerAt(int top, int count, int chosen)
    {
        window = std::make_unique<QScrollArea>();
        window->setWindowFlag(Qt::FramelessWindowHint);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addSpacing(200);
        auto *picker = new QComboBox(page);
        for (int item = 1; item <= count; ++item)
            picker->addItem(QStringLiteral("Item %1").arg(item));
        picker->setCurrentIndex(chosen);
        column->addWidget(picker);
        column->addSpacing(400);
        window->setWidget(page);
        window->setWidgetResizable(true);
        window->resize(260, 160);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->verticalScrollBar()->setValue(200);
        window->move(window->pos() + QPoint(0, top - picker->mapToGlobal(QPoint()).y()));
        settleLists();
        return picker;
    }

    QPoint middleOf(const QComboBox *picker) const
    {
        return picker->mapTo(window.get(), picker->rect().center());
    }

    static QRect listOf(const QComboBox *picker) { return picker->view()->window()->geometry(); }

    std::unique_ptr<QScrollArea> window;
    QRect screen;
};

// High on the screen, low on it, in the middle with room to line up, and with a list taller than
// the screen: opened by the pointer or by keys, the list lines the chosen
// item up with the picker where it can and otherwise opens beside the picker, and the pointer's
// least move before a Return keeps the choice.
TEST_F(PickerListPage, TheChoiceStaysWhereverTheListOpens)
{
    enum class Opened { byPointer, byKeys };
    enum class Stands { linedUp, below, above, besideCut };
    struct Case {
        const char *what;
        double top; // the picker's top, as a share of the screen's height
        int count;
        int chosen;
        Opened opened;
        Stands stands;
    };
    const Case cases[] = {
        {"high, the last item chosen", 0.05, 20, 19, Opened::byPointer, Stands::below},
        {"high, by keys", 0.05, 20, 19, Opened::byKeys, Stands::below},
        {"low, the first item chosen", 0.9, 20, 0, Opened::byPointer, Stands::above},
        {"in the middle, with room", 0.45, 7, 3, Opened::byPointer, Stands::linedUp},
        {"a list taller than the screen", 0.4, 60, 50, Opened::byPointer, Stands::besideCut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QComboBox *picker = pickerAt(screen.top() + int(c.top * screen.height()), c.count, c.chosen);
        const QPoint middle = middleOf(picker);
        if (c.opened == Opened::byPointer) {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, middle);
        } else {
            picker->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picker, Qt::Key_F4);
        }
        settleLists();
        ASSERT_EQ(VTPickerListRule::openPicker(), picker);
        const QRect list = listOf(picker);
        const QRect pickerRect(picker->mapToGlobal(QPoint()), picker->size());
        EXPECT_TRUE(screen.contains(list)) << "the list runs off the screen";
        switch (c.stands) {
        case Stands::linedUp:
            EXPECT_TRUE(list.contains(pickerRect.center())) << "the list no longer lines up";
            break;
        case Stands::below:
            EXPECT_EQ(list.top(), pickerRect.bottom() + 1);
            break;
        case Stands::above:
            EXPECT_EQ(list.bottom(), pickerRect.top() - 1);
            break;
        case Stands::besideCut:
            EXPECT_FALSE(list.intersects(pickerRect));
            EXPECT_TRUE(picker->view()->viewport()->rect().intersects(
                picker->view()->visualRect(picker->view()->currentIndex())))
                << "the chosen item is scrolled out of sight";
            break;
        }
        QTest::mouseMove(window->windowHandle(), middle + QPoint(0, 1));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        settleLists();
        EXPECT_EQ(VTPickerListRule::openPicker(), nullptr);
        EXPECT_EQ(picker->currentIndex(), c.chosen) << "now " << picker->currentText().toStdString();
    }
}

// Keys still walk the open list: Down then Return picks the next item.
TEST_F(PickerListPage, KeysStillMoveThroughAListOpenedBesideThePicker)
{
    QComboBox *picker = pickerAt(screen.top() + 10, 20, 18);
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_Space);
    settleLists();
    ASSERT_EQ(VTPickerListRule::openPicker(), picker);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    settleLists();
    EXPECT_EQ(picker->currentIndex(), 19);
}

// A picker in a form with an Escape shortcut, in a sheet that Escape closes: with the list open,
// Escape closes the list alone, wherever the window system delivers the key; with it closed, the
// form's own Escape works as before.
TEST_F(PickerListPage, EscapeClosesTheOpenListAndNothingAroundIt)
{
    QDialog sheet;
    auto *form = new QWidget(&sheet);
    auto *column = new QVBoxLayout(&sheet);
    column->addWidget(form);
    auto *picker = new QComboBox(form);
    picker->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    picker->setCurrentIndex(1);
    (new QVBoxLayout(form))->addWidget(picker);
    int formEscapes = 0;
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, form, [&formEscapes] { ++formEscapes; });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (const bool toSheet : {false, true}) {
        SCOPED_TRACE(toSheet ? "the key to the sheet's window" : "the key to the list's window");
        picker->setFocus(Qt::TabFocusReason);
        picker->showPopup();
        settleLists();
        ASSERT_EQ(VTPickerListRule::openPicker(), picker);
        QTest::keyClick(toSheet ? sheet.windowHandle() : QGuiApplication::focusWindow(), Qt::Key_Escape);
        settleLists();
        EXPECT_EQ(VTPickerListRule::openPicker(), nullptr);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(formEscapes, 0);
        EXPECT_EQ(picker->currentIndex(), 1);
    }
    QTest::keyClick(sheet.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(formEscapes, 1);
}

} // namespace
