// The keyed rows: a row's widget lives as long as its key, new keys alone make rows, a row that
// goes hands the keyboard to its neighbour, and a long list is made as it scrolls into view.
#include "ui/design/KeyedRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Drives a keyed list with changing sets of keys and watches which row widgets are made, kept,
// moved and deleted. The rig shows a list in an active window; its factory builds a label and a
// button per key, and the label takes its text from the texts map when the row is refreshed. Tests
// change texts or keys, call setKeys, then read the result back from the rows. The last test
// builds a separate list in a scroll area and counts the rows made.
struct KeyedRowsRig : testing::Test {
    QMap<QString, QString> texts;
    QWidget window;
    // Made without a parent; adding it to the layout in the constructor hands it to window, which
    // deletes it. The factory captures this, so texts is declared before window and outlives the
    // rows.
    KeyedRows *list = new KeyedRows(2, true, [this](const QString &key, QWidget *parent) {
        auto *row = new QWidget(parent);
        row->setObjectName(key);
        auto *line = new QHBoxLayout(row);
        auto *label = new QLabel(row);
        auto *button = new QPushButton(QStringLiteral("Go"), row);
        button->setFocusPolicy(Qt::StrongFocus);
        line->addWidget(label);
        line->addWidget(button);
        return KeyedRows::Row{row, [this, key, label] { label->setText(texts.value(key)); }};
    });

    KeyedRowsRig()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        window.resize(300, 400);
        window.show();
        window.activateWindow();
        // The focus checks need an active window. EXPECT is used because a failing ASSERT returns,
        // which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QStringList order() const
    {
        QStringList names;
        for (QWidget *row : list->rows())
            names.append(row->objectName());
        return names;
    }
    QString text(const QString &key) const { return list->row(key)->findChild<QLabel *>()->text(); }
    QPushButton *button(const QString &key) const { return list->row(key)->findChild<QPushButton *>(); }
};

TEST_F(KeyedRowsRig, RowsStayWhileTheirKeysDoAndOnlyNewKeysMakeRows)
{
    texts = {{"a", "Alpha"}, {"b", "Bravo"}, {"c", "Charlie"}};
    list->setKeys(QStringList{"a", "b", "c"});
    ASSERT_EQ(list->made(), 3);
    const QPointer<QWidget> a = list->row("a");
    const QPointer<QWidget> b = list->row("b");

    texts["b"] = "Bravo 2";
    list->setKeys(QStringList{"c", "b", "a", "d"});
    EXPECT_EQ(list->made(), 4) << "only the new key made a row";
    EXPECT_EQ(order(), (QStringList{"c", "b", "a", "d"})) << "moved into the new order in place";
    EXPECT_EQ(list->row("b"), b.data());
    EXPECT_EQ(text("b"), "Bravo 2") << "texts update in place";

    list->setKeys(QStringList{"c", "a", "d"});
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull()) << "the row whose key went is removed";
    EXPECT_EQ(list->row("a"), a.data());
    EXPECT_EQ(list->made(), 4);
    EXPECT_EQ(order(), (QStringList{"c", "a", "d"}));
    // Between each two rows a divider, and none at the ends.
    const QList<QFrame *> lines = list->findChildren<QFrame *>(Qt::FindDirectChildrenOnly);
    // The search takes direct children, so the labels inside rows, which are QFrames too, are not
    // counted. Three rows give two visible lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](QFrame *line) { return line->isVisible(); }), 2);
}

TEST_F(KeyedRowsRig, TheKeyboardGoesToTheNeighbourOfARowThatGoes)
{
    // When b goes from a, b, c the next row c takes the focus; when the last row c goes, b before
    // it does. When a goes and the rest turn to c, b, the old neighbour b wins over the new first
    // row. In the last case b only moves and keeps the focus.
    const struct {
        QStringList before;
        QString focused;
        QStringList after;
        QString expected;
    } cases[] = {
        {{"a", "b", "c"}, "b", {"a", "c"}, "c"},
        {{"a", "b", "c"}, "c", {"a", "b"}, "b"},
        {{"a", "b", "c"}, "a", {"c", "b"}, "b"},
        {{"a", "b", "c"}, "b", {"c", "b", "a"}, "b"},
    };
    for (const auto &each : cases) {
        list->setKeys(QStringList{});
        list->setKeys(each.before);
        button(each.focused)->setFocus();
        ASSERT_TRUE(button(each.focused)->hasFocus());
        const QPointer<QPushButton> held = button(each.focused);
        list->setKeys(each.after);
        EXPECT_EQ(QApplication::focusWidget(), button(each.expected))
            << each.focused.toStdString() << " -> " << each.expected.toStdString();
        if (each.after.contains(each.focused)) {
            EXPECT_EQ(held.data(), button(each.focused)) << "the focused control itself stays";
        }
    }
}

TEST_F(KeyedRowsRig, ALongListIsMadeAsItScrollsIntoView)
{
    auto *area = new QScrollArea(&window);
    window.layout()->addWidget(area);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *rows = new KeyedRows(0, false, [](const QString &key, QWidget *parent) {
        auto *row = new QLabel(key, parent);
        row->setFixedHeight(20);
        return KeyedRows::Row{row, {}};
    });
    rows->makeAsScrolled(32);
    column->addWidget(rows);
    area->setWidget(content);
    area->setWidgetResizable(true);
    QList<qint64> numbers;
    for (qint64 n = 0; n < 4096; ++n)
        numbers.append(n);
    rows->setKeys(numbers);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // At 20 pixels a row, 4,096 keys would need 81,920 pixels, while the window was sized 400
    // high; 128 rows are four batches of 32.
    EXPECT_LE(rows->made(), 128) << "rows for a screenful or two, not for 4,096 keys";
    EXPECT_GE(rows->made(), 32);

    const qint64 before = rows->made();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(rows->made(), before) << "more rows as the end comes into view";
    rows->setKeys(numbers);
    EXPECT_EQ(rows->made(), rows->rows().size()) << "a repeated list makes no row again";

    // A list whose every key is new makes one batch, wherever the operator had scrolled to.
    const qint64 scrolled = rows->made();
    for (qint64 &n : numbers)
        n += 4096;
    rows->setKeys(numbers);
    // Keys 0 to 4095 became 4096 to 8191, so no row could stay. The count of rows made runs on and
    // grows by one batch, while the list itself holds just the new 32.
    EXPECT_EQ(rows->made(), scrolled + 32);
    EXPECT_EQ(rows->rows().size(), 32);
}

} // namespace
