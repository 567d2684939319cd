#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QSignalBlocker>

#include <gtest/gtest.h>

// Every picker of a view opened where its list cannot line up with it: the picker's window moved
// so that the picker stands at the top of the screen, with its last item chosen. The list must not
// lie over the picker's middle, where the pointer that opened it rests, with another item than the
// chosen one: a second click, or Return after the least move of the hand, would pick that item.
// What is walked is every picker the view holds as the program runs, so a picker added tomorrow,
// or one whose list opens some other way, is read too.
namespace PickerListChecks {

inline void settleList()
{
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

// The row of the open list over the picker's middle, read from where the list stands; -1 when the
// list leaves the middle uncovered.
inline int rowOverMiddle(const QComboBox &picker)
{
    const QAbstractItemView *view = picker.view();
    const QWidget *list = view->window();
    const QPoint middle = picker.mapToGlobal(picker.rect().center());
    if (!list->isVisible() || !list->geometry().contains(middle))
        return -1;
    const QPoint inList = middle - list->geometry().topLeft();
    return view->indexAt(view->viewport()->mapFrom(list, inList)).row();
}

inline int lastPickable(const QComboBox &picker)
{
    for (int row = picker.count() - 1; row >= 0; --row) {
        const QModelIndex index = picker.model()->index(row, picker.modelColumn(), picker.rootModelIndex());
        if (index.flags().testFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable))
            return row;
    }
    return -1;
}

// The picker's list opened at the top of the screen; gives the row then under its middle and the
// row chosen, and leaves the picker and its window as they were.
inline std::pair<int, int> openedHigh(QComboBox &picker)
{
    QWidget *window = picker.window();
    const QPoint was = window->pos();
    const QString text = picker.currentText();
    const QVariant data = picker.currentData();
    const QSignalBlocker quiet(picker);
    picker.setCurrentIndex(lastPickable(picker));
    const int top = picker.screen()->availableGeometry().top() + 8;
    window->move(was + QPoint(0, top - picker.mapToGlobal(QPoint()).y()));
    settleList();
    picker.showPopup();
    settleList();
    const std::pair<int, int> seen{rowOverMiddle(picker), picker.view()->currentIndex().row()};
    picker.hidePopup();
    for (int row = 0; row < picker.count(); ++row)
        if (picker.itemText(row) == text && picker.itemData(row) == data)
            picker.setCurrentIndex(row);
    window->move(was);
    settleList();
    return seen;
}

inline void expectListsOpenOnTheChoice(QWidget *root, const QString &what)
{
    for (QComboBox *picker : root->findChildren<QComboBox *>()) {
        if (!picker->isVisible() || !picker->isEnabled() || picker->window() != root->window() ||
            lastPickable(*picker) <= 0)
            continue;
        const auto [over, chosen] = openedHigh(*picker);
        EXPECT_TRUE(over < 0 || over == chosen)
            << what.toStdString() << ": the list of the picker " << picker->accessibleName().toStdString()
            << " opens with its row " << over << " over the picker, where row " << chosen << " is chosen";
    }
}

} // namespace PickerListChecks
