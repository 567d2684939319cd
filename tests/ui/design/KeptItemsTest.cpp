// Items kept by key in the other places a view shows a list: a picker's items, a list model's
// rows and widgets in any layout. Each keeps the operator's place while the list changes.
#include "ui/design/ComboItems.h"
#include "ui/design/KeyedListModel.h"
#include "ui/design/KeyedWidgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<ComboItems::Item> items(const QStringList &names)
{
    QList<ComboItems::Item> made;
    for (const QString &name : names)
        made.append({name.toUpper(), name});
    return made;
}

QStringList dataOf(const QComboBox &box)
{
    QStringList data;
    for (int i = 0; i < box.count(); ++i)
        data.append(box.itemData(i).toString());
    return data;
}

// Whatever comes or goes, the picker ends with the new items, the chosen one stays chosen while
// it is offered, the list stays open, and the picker says nothing of it.
TEST(ComboItems, APickerTakesNewItemsInPlace)
{
    // Whether "b", chosen before, is still chosen: a picker whose items are reordered chooses anew.
    const struct {
        QStringList before;
        QStringList after;
        bool keepsChoice;
    } cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, true},
        {{"a", "b", "c"}, {"a", "x", "b", "c"}, true},
        {{"a", "b", "c"}, {"a", "c"}, false},
        {{"a", "b", "c"}, {"b", "c", "d"}, true},
        {{"a", "b", "c"}, {"c", "b", "a"}, false},
        {{}, {"a", "b"}, false},
        {{"a", "b"}, {}, false},
    };
    QWidget window;
    auto *box = new QComboBox(&window);
    window.show();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.before.join(u',').toStdString() + " -> " + each.after.join(u',').toStdString());
        box->clear();
        ComboItems::set(box, items(each.before));
        box->setCurrentIndex(int(each.before.indexOf(QStringLiteral("b"))));
        box->showPopup();
        QSignalSpy changed(box, &QComboBox::currentIndexChanged);
        QList<ComboItems::Item> wanted = items(each.after);
        for (ComboItems::Item &item : wanted)
            item.text += QStringLiteral(" 2");
        ComboItems::set(box, wanted);
        EXPECT_EQ(dataOf(*box), each.after);
        for (int i = 0; i < box->count(); ++i)
            EXPECT_EQ(box->itemText(i), each.after[i].toUpper() + QStringLiteral(" 2"));
        if (each.keepsChoice) {
            EXPECT_EQ(box->currentData().toString(), QStringLiteral("b"));
        }
        if (!each.before.isEmpty() && !each.after.isEmpty()) {
            EXPECT_TRUE(box->view()->isVisible()) << "the list closed";
        }
        EXPECT_TRUE(changed.isEmpty());
        box->hidePopup();
    }
}

// A list of names kept by name, as a view's model keeps its rows.
class NamesModel : public KeyedListModel {
public:
    void setNames(const QStringList &names) { setKeys(names); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(keyAt(index.row())) : QVariant();
    }
};

// The chosen row follows its key through rows coming, going and moving; a list of which nothing
// stays starts afresh.
TEST(KeyedListModel, TheChosenRowStaysOnItsKey)
{
    NamesModel model;
    QListView view;
    view.setModel(&model);
    model.setNames({"a", "b", "c", "d"});
    view.setCurrentIndex(model.index(2));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const struct {
        QStringList names;
        int row; // of "c"
    } steps[] = {
        {{"new", "a", "b", "c", "d"}, 3},
        {{"a", "c", "d"}, 1},
        {{"d", "a", "c"}, 2},
        {{"d", "a", "c", "more", "rows"}, 2},
    };
    for (const auto &step : steps) {
        model.setNames(step.names);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row).data().toString());
        EXPECT_EQ(shown, step.names);
        EXPECT_EQ(view.currentIndex().row(), step.row) << step.names.join(u',').toStdString();
    }
    EXPECT_TRUE(resets.isEmpty());
    model.setNames({"x", "y"});
    EXPECT_EQ(resets.size(), 1) << "nothing stayed";
    EXPECT_EQ(model.rowCount(), 2);
}

// Widgets kept by key in a row of any layout: placed in the keys' order after what the layout
// already holds, and the keyboard moves on from a widget whose key went.
TEST(KeyedWidgets, WidgetsStayPerKeyInTheirLayout)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *fixed = new QPushButton(QStringLiteral("Fixed"), &window);
    row->addWidget(fixed);
    KeyedWidgets buttons([&window](const QString &key) {
        auto *button = new QPushButton(key, &window);
        button->setFocusPolicy(Qt::StrongFocus);
        return KeyedWidgets::Item{button, {}};
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto order = [&] {
        QStringList names;
        for (int i = 0; i < row->count(); ++i)
            names.append(static_cast<QPushButton *>(row->itemAt(i)->widget())->text());
        return names;
    };
    EXPECT_TRUE(buttons.setKeys(QStringList{"a", "b", "c"}));
    buttons.placeIn(row, 1);
    EXPECT_EQ(order(), (QStringList{"Fixed", "a", "b", "c"}));
    const QPointer<QWidget> c = buttons.widget(QStringLiteral("c"));
    buttons.widget(QStringLiteral("b"))->setFocus();
    EXPECT_FALSE(buttons.setKeys(QStringList{"a", "b", "c"})) << "nothing came, went or moved";
    EXPECT_TRUE(buttons.setKeys(QStringList{"c", "a"}));
    buttons.placeIn(row, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(order(), (QStringList{"Fixed", "c", "a"}));
    EXPECT_EQ(buttons.widget(QStringLiteral("c")), c.data());
    EXPECT_EQ(buttons.made(), 3);
    EXPECT_EQ(QApplication::focusWidget(), c.data()) << "the keyboard went to the neighbour that stayed";
}

} // namespace
