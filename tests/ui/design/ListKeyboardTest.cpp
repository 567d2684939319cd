// The keyboard coming into a list: Tab puts its keyboard row on the row the list shows as chosen,
// and the ring around a list that has no row to be on shows only for the keyboard, never for a
// click.
#include "../../app/FocusRingChecks.h"
#include "ui/design/ChosenRows.h"
#include "ui/design/FocusRing.h"
#include "ui/design/ThemeManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window of a field and a list of six rows below it.
class ListKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThemeManager::shared().install();
        auto *column = new QVBoxLayout(&form);
        before = new QListView(&form);
        list = new QListView(&form);
        for (int row = 0; row < 6; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("Row %1").arg(row + 1)));
        list->setModel(&model);
        column->addWidget(before);
        column->addWidget(list);
        form.resize(300, 400);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        before->setFocus(Qt::TabFocusReason);
    }

    void tabIn()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);
    }

    // The ring the style lays over a list that has the keyboard on no row, shown or not.
    bool ringed() const
    {
        for (const QWidget *child : list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->testAttribute(Qt::WA_TransparentForMouseEvents))
                return true;
        return false;
    }

    QWidget form;
    QStandardItemModel model;
    QListView *before = nullptr;
    QListView *list = nullptr;
};

TEST_F(ListKeyboard, TabComesInOnTheChosenRow)
{
    struct Case {
        const char *what;
        std::function<void()> choose;
        int expected;
    };
    // The list's own choice, its first row, stands where nothing is chosen.
    const Case cases[] = {
        {"nothing chosen", [] {}, 0},
        {"a row selected without the keyboard on it",
         [&] { list->selectionModel()->select(model.index(3, 0), QItemSelectionModel::ClearAndSelect); }, 3},
        {"a row the model shows as chosen", [&] { model.item(4)->setData(true, ChosenRows::role); }, 4},
    };
    for (const Case &each : cases) {
        list->selectionModel()->clear();
        for (int row = 0; row < model.rowCount(); ++row)
            model.item(row)->setData(QVariant(), ChosenRows::role);
        before->setFocus(Qt::TabFocusReason);
        each.choose();
        ASSERT_NO_FATAL_FAILURE(tabIn());
        EXPECT_EQ(list->currentIndex().row(), each.expected) << each.what;
    }
    // Arrowed to another row, the keyboard row stays there when the window comes back forward.
    QTest::keyClick(list, Qt::Key_Down);
    const int arrowed = list->currentIndex().row();
    before->setFocus(Qt::ActiveWindowFocusReason);
    list->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(list->currentIndex().row(), arrowed);
}

TEST_F(ListKeyboard, AListIsRingedWholeForTheKeyboardButNotForAClick)
{
    model.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(ringed()) << "a click rang the whole list";
    before->setFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(tabIn());
    EXPECT_TRUE(ringed()) << "Tab left no ring on a list without rows";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
    EXPECT_FALSE(ringed()) << "a click on the ringed list kept the ring";
}

// Every ring follows the same cue: a click puts the rings of the window away, even on a control
// the keyboard had reached by Tab before, and a key that moves the keyboard brings them back. Read
// from what the rows draw, by the list's own delegate, whose style marks every row's focus frame
// as come by keys.
TEST_F(ListKeyboard, AClickPutsTheRingsAwayAndAKeyBringsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(tabIn());
    EXPECT_TRUE(FocusRing::shows(list));
    FocusRingChecks::expectRinged(&form, QStringLiteral("after Tab"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(2, 0)).center());
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(FocusRing::shows(list)) << "the row a click chose is ringed";
    FocusRingChecks::expectUnringed(&form, QStringLiteral("on the row a click chose"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(FocusRing::shows(list)) << "the row an arrow moved to is not ringed";
    FocusRingChecks::expectRinged(&form, QStringLiteral("on the row an arrow moved to"));
}

} // namespace
