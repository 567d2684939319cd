// The wheel over a form: it scrolls the page whether or not the control under the pointer holds
// the keyboard, never changes a value and never gives a control the keyboard; a slider's edits go
// out once each, when they end.
#include "support/WheelNotch.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTSliderEdit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A tall page of a picker, a number and a slider, in a window too short to show it whole.
class WheelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThemeManager::shared().install();
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        picker = new QComboBox(page);
        picker->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        picker->setCurrentIndex(1);
        number = new QSpinBox(page);
        number->setValue(5);
        slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(0, 100);
        slider->setValue(50);
        for (QWidget *control : {static_cast<QWidget *>(picker), static_cast<QWidget *>(number),
                                 static_cast<QWidget *>(slider)}) {
            column->addWidget(control);
            column->addSpacing(400);
        }
        scroll.setWidget(page);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 200);
        scroll.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
        // The window hands its first control the keyboard as it opens.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
    }

    int notchOver(QWidget *control, int delta = -120)
    {
        scroll.ensureWidgetVisible(control, 0, 0);
        const int before = scroll.verticalScrollBar()->value();
        wheelNotch(&scroll, control->mapTo(&scroll, control->rect().center()), delta);
        return scroll.verticalScrollBar()->value() - before;
    }

    QScrollArea scroll;
    QComboBox *picker = nullptr;
    QSpinBox *number = nullptr;
    QSlider *slider = nullptr;
};

// Over a picker, a number or a slider, with the keyboard on the control or not: the page scrolls
// and the value stays. Keys change a focused value; the wheel only moves through the page.
TEST_F(WheelPage, ANotchOverAControlScrollsThePageWithTheKeyboardOnItOrNot)
{
    struct Case {
        const char *what;
        QWidget *control;
        int delta;
    };
    const Case cases[] = {
        {"a picker", picker, -120},
        {"a number", number, 120},
        {"a slider", slider, 120},
    };
    for (const bool keyboard : {false, true}) {
        for (const Case &each : cases) {
            const std::string what =
                std::string(each.what) + (keyboard ? " with the keyboard" : " without it");
            if (keyboard)
                each.control->setFocus(Qt::TabFocusReason);
            QWidget *focus = QApplication::focusWidget();
            EXPECT_NE(notchOver(each.control, each.delta), 0) << what << " took the notch from its page";
            EXPECT_EQ(QApplication::focusWidget(), focus) << what << ": the wheel moved the keyboard";
        }
    }
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(number->value(), 5);
    EXPECT_EQ(slider->value(), 50);
}

// A popover of its own (an editor over a row) is a window whose controls keep their values under
// the wheel as a page's do; only the picker's own open list scrolls, through its items.
TEST(WheelPopover, OnlyAPickersOpenListScrolls)
{
    ThemeManager::shared().install();
    QFrame popover(nullptr, Qt::Popup);
    auto *column = new QVBoxLayout(&popover);
    auto *picker = new QComboBox(&popover);
    for (int item = 0; item < 60; ++item)
        picker->addItem(QStringLiteral("In %1").arg(item + 1));
    picker->setMaxVisibleItems(5);
    auto *number = new QSpinBox(&popover);
    number->setValue(5);
    column->addWidget(picker);
    column->addWidget(number);
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    for (const bool keyboard : {false, true}) {
        for (QWidget *control : {static_cast<QWidget *>(picker), static_cast<QWidget *>(number)}) {
            if (keyboard)
                control->setFocus(Qt::PopupFocusReason);
            wheelNotch(&popover, control->geometry().center(), -120);
            wheelNotch(&popover, control->geometry().center(), 120);
        }
    }
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(number->value(), 5);
    picker->showPopup();
    QAbstractItemView *list = picker->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int before = list->verticalScrollBar()->value();
    wheelNotch(list->window(), list->mapTo(list->window(), list->viewport()->geometry().center()), -120);
    EXPECT_GT(list->verticalScrollBar()->value(), before) << "the open list kept still under the wheel";
    EXPECT_EQ(picker->currentIndex(), 0);
    picker->hidePopup();
}

// Each way of moving a slider, and what goes out for it: one value as each edit ends.
TEST(SliderEdit, EachEditGoesOutOnceWhenItEnds)
{
    ThemeManager::shared().install();
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.resize(200, 30);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    VTSliderEdit edit(&slider);
    QList<std::optional<int>> sent;
    QObject::connect(&edit, &VTSliderEdit::ended, [&](std::optional<int> value) { sent << value; });
    struct Case {
        const char *what;
        std::function<void()> edit;
        QList<std::optional<int>> sent;
    };
    const QPoint end(190, 15);
    const Case cases[] = {
        {"a held key that repeats",
         [&] {
             slider.setFocus();
             for (int press = 0; press < 3; ++press)
                 QTest::keyPress(&slider, Qt::Key_Right);
             EXPECT_TRUE(edit.inProgress());
             QTest::keyRelease(&slider, Qt::Key_Right);
         },
         {3}},
        {"the handle dragged",
         [&] {
             slider.setSliderDown(true);
             for (int value : {20, 40, 60})
                 slider.setValue(value);
             slider.setSliderDown(false);
         },
         {60}},
        {"a press on the groove",
         [&] {
             QTest::mousePress(&slider, Qt::LeftButton, {}, end);
             QTest::mouseRelease(&slider, Qt::LeftButton, {}, end);
         },
         {70}},
        {"a press that moves nothing",
         [&] {
             slider.setSliderDown(true);
             slider.setSliderDown(false);
         },
         {std::nullopt}},
        {"a value set in one step", [&] { slider.setValue(5); }, {5}},
        {"a value the view shows",
         [&] {
             const QSignalBlocker quiet(&slider);
             slider.setValue(90);
         },
         {}},
    };
    for (const Case &each : cases) {
        sent.clear();
        each.edit();
        EXPECT_EQ(sent, each.sent) << each.what;
        EXPECT_FALSE(edit.inProgress()) << each.what;
    }
}

} // namespace
