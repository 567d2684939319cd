#include "SidebarFixture.h"

#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/sidebar/SidebarMenus.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

// The sidebar in a window behind a text field, driven from the keyboard alone.
class SidebarKeysTest : public SidebarFixture {
protected:
    using Kind = SidebarModel::Kind;

    void SetUp() override
    {
        SidebarFixture::SetUp();
        hub = entry("Hub A", RouterVendor::blackmagicVideohub, "10.0.0.1");
        deck = entry("Deck 1", RouterVendor::blackmagicHyperDeck, "10.0.0.3");
        member = entry("Deck 2", RouterVendor::blackmagicHyperDeck, "10.0.0.4");
        sim = simulator("Practice 10");
        store->setConnections({hub, deck, sim, member});
        group = addGroup("Decks", "deck", {member.id});
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        column->addWidget(field);
        view = new RouterSidebar(*store, window.get());
        column->addWidget(view, 1);
        window->resize(320, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        field->setFocus();
        settle();
    }

    void TearDown() override
    {
        window.reset();
        SidebarFixture::TearDown();
    }

    // A key to the list; a sheet or menu that opened and closed may have taken the focus away.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view->list(), Qt::Key(key), modifiers);
        settle();
    }

    void tabIn()
    {
        QTest::keyClick(field, Qt::Key_Tab);
        settle();
    }

    Kind at() const { return view->model().row(view->list().currentIndex().row()).kind; }

    // The menu that opened, as its item titles; it is closed again.
    QStringList popped()
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        QStringList titles;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                titles.append(action->text());
        menu->close();
        settle();
        return titles;
    }

    // The row's menu as the mouse gets it: its top-level titles.
    QStringList rowMenu(const QUuid &id, Kind kind)
    {
        const int row = view->model().find({kind, id, {}, 0});
        QStringList top;
        int depth = 0;
        for (const QString &title : SidebarMenus::titles(view->menuItems(row))) {
            if (title == "<")
                --depth;
            else if (depth == 0 && title.endsWith('>'))
                top.append(title.chopped(1));
            else if (depth == 0 && title != "-")
                top.append(title);
            depth += title.endsWith('>') ? 1 : 0;
        }
        return top;
    }

    RouterConnection hub, deck, member, sim;
    QUuid group;
    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    RouterSidebar *view = nullptr;
};

TEST_F(SidebarKeysTest, TabReachesTheListAndTheArrowsStopWhereThereIsSomethingToDo)
{
    tabIn();
    ASSERT_EQ(QApplication::focusWidget(), &view->list());
    EXPECT_EQ(at(), Kind::notice);

    // Down walks every row that acts, past the Groups header, and stays on the last; reaching a
    // device selects it.
    QList<Kind> walked;
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_Down);
        walked.append(at());
        if (i == 1) {
            EXPECT_EQ(store->selection(), SidebarSelection::device(hub.id));
        }
    }
    EXPECT_EQ(walked,
              (QList<Kind>{Kind::devicesHeader, Kind::device, Kind::device, Kind::device, Kind::addRow,
                           Kind::group, Kind::group}));
    EXPECT_EQ(store->selection(), SidebarSelection::device(sim.id));
    EXPECT_EQ(view->list().selectionModel()->selectedIndexes().size(), 1) << "the group row leaves it";

    press(Qt::Key_Up);
    EXPECT_EQ(at(), Kind::addRow);
    press(Qt::Key_Home);
    EXPECT_EQ(at(), Kind::notice);
    press(Qt::Key_End);
    EXPECT_EQ(at(), Kind::group);
}

TEST_F(SidebarKeysTest, ReturnAndSpacePressWhatEachRowOffers)
{
    tabIn();
    press(Qt::Key_Return);
    EXPECT_EQ(view->sheet().identity(), "ConfirmRack");
    view->sheet().clear();

    // The header's offline count and Devices menu, one after the other with Left and Right.
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(view->sheet().identity(), "OfflineDevices");
    view->sheet().clear();
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(popped(), QStringList{"Delete All Devices…"});
    press(Qt::Key_Right); // nothing further that way
    press(Qt::Key_Return);
    EXPECT_EQ(popped(), QStringList{"Delete All Devices…"});
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    EXPECT_EQ(view->sheet().identity(), "OfflineDevices");
    view->sheet().clear();

    press(Qt::Key_End);
    press(Qt::Key_Up);
    ASSERT_EQ(at(), Kind::addRow);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view->sheet().identity(), "AddDevice");
    view->sheet().clear();

    // A group: selected by Return, opened by Right and closed by Left, the keyboard staying on it
    // while its rows are rebuilt; its member is selected by Space.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(store->selection(), SidebarSelection::group(group));
    press(Qt::Key_Right);
    EXPECT_TRUE(view->model().expanded().contains(group));
    EXPECT_TRUE(SidebarTree::load().contains(group));
    EXPECT_EQ(at(), Kind::group);
    press(Qt::Key_Right);
    EXPECT_TRUE(view->model().expanded().contains(group)) << "Right only opens";
    press(Qt::Key_Down);
    ASSERT_EQ(at(), Kind::member);
    press(Qt::Key_Space);
    EXPECT_EQ(store->selection(), SidebarSelection::device(member.id));
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    EXPECT_FALSE(view->model().expanded().contains(group));
    EXPECT_EQ(at(), Kind::group);
    press(Qt::Key_Left);
    EXPECT_FALSE(view->model().expanded().contains(group)) << "Left only closes";
}

TEST_F(SidebarKeysTest, MenuKeyAndShiftF10OpenTheRowsOwnMenuOnce)
{
    tabIn();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(at(), Kind::device);
    press(Qt::Key_Menu);
    EXPECT_EQ(popped(), rowMenu(hub.id, Kind::device));

    press(Qt::Key_End);
    press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(popped(), rowMenu(group, Kind::group));

    // Where the window system also turns the key into a context-menu request, one menu opens.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(&view->list(), &request);
    QWidget *first = QApplication::activePopupWidget();
    ASSERT_NE(first, nullptr);
    QTest::keyClick(&view->list(), Qt::Key_Menu);
    EXPECT_EQ(QApplication::activePopupWidget(), first);
    EXPECT_EQ(view->findChildren<QMenu *>().size(), 1);
    EXPECT_EQ(popped(), rowMenu(group, Kind::group));
}

// The ring the keyboard leaves, on the Devices menu and on the add row, in both schemes.
TEST_F(SidebarKeysTest, FocusRingScreenshots)
{
    const QString folder = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    tabIn();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        view->list().setFocus();
        press(Qt::Key_Home);
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        const QImage header = view->grab(QRect(0, 0, 320, 140)).toImage();
        press(Qt::Key_End);
        press(Qt::Key_Up);
        const QImage add = view->grab().toImage();
        const QString name = theme == AppTheme::dark ? "dark" : "light";
        EXPECT_TRUE(header.save(folder + "/sidebar-keyboard-header-" + name + ".png"));
        EXPECT_TRUE(add.save(folder + "/sidebar-keyboard-add-" + name + ".png"));
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

// However a device comes to be selected (from elsewhere while the list has the keyboard, as the
// launch does, by a click, or by the registry after a delete), the keyboard stands on its row, so
// one ring is lit and Down goes to the row after it.
TEST_F(SidebarKeysTest, TheKeyboardGoesOnFromTheSelectedRow)
{
    tabIn();
    ASSERT_EQ(at(), Kind::notice);
    QListView &list = view->list();
    const auto currentIs = [&](const QUuid &id) {
        return view->model().row(list.currentIndex().row()).id == id;
    };

    store->setSelection(SidebarSelection::device(deck.id));
    settle();
    EXPECT_TRUE(currentIs(deck.id)) << "selected from elsewhere";
    press(Qt::Key_Down);
    EXPECT_EQ(store->selection(), SidebarSelection::device(sim.id));

    const QRect hubRow = list.visualRect(view->model().index(view->model().deviceRow(hub.id)));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(hubRow.left() + 40, hubRow.center().y()));
    settle();
    EXPECT_TRUE(currentIs(hub.id)) << "clicked";
    press(Qt::Key_Down);
    EXPECT_EQ(store->selection(), SidebarSelection::device(deck.id));

    store->remove(deck);
    settle();
    ASSERT_TRUE(store->selection());
    ASSERT_GE(view->model().selectedRow(), 0);
    EXPECT_EQ(list.currentIndex().row(), view->model().selectedRow()) << "after a delete";

    // A member selected from elsewhere: its group opens and the keyboard is on the member's row.
    store->setSelection(SidebarSelection::device(member.id));
    settle();
    EXPECT_EQ(at(), Kind::member);
    EXPECT_TRUE(currentIs(member.id));
}

// The notice coming and going waits while the pointer is over the list: the rows under it stay
// put, and the notice follows the registry once the pointer leaves.
TEST_F(SidebarKeysTest, TheNoticeMovesNoRowUnderThePointer)
{
    for (RouterConnection confirmed : {hub, deck, member}) {
        confirmed.hardwareID = confirmed.name + QStringLiteral("-uid");
        store->update(confirmed);
    }
    settle();
    QListView &list = view->list();
    ASSERT_NE(view->model().row(0).kind, Kind::notice) << "no unconfirmed entry to begin with";
    const auto deckTop = [&] {
        return list.visualRect(view->model().index(view->model().deviceRow(deck.id))).top();
    };
    const auto pointer = [&](QEvent::Type type) {
        if (type == QEvent::Enter) {
            QEnterEvent enter(QPointF(40, 40), QPointF(40, 40),
                              list.viewport()->mapToGlobal(QPointF(40, 40)));
            QApplication::sendEvent(list.viewport(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(list.viewport(), &leave);
        }
        settle();
    };
    const int before = deckTop();

    struct Step {
        const char *what;
        std::function<void()> change;
        bool noticeAfterLeaving;
    };
    const RouterConnection fresh = entry("Hub B", RouterVendor::blackmagicVideohub, "10.0.0.9");
    const QList<Step> steps{
        {"an unconfirmed entry arrives", [&] { store->add(fresh); }, true},
        {"it is confirmed",
         [&] {
             RouterConnection done = fresh;
             done.hardwareID = QStringLiteral("videohub-uid:B2");
             store->update(done);
         },
         false},
    };
    for (const Step &step : steps) {
        pointer(QEvent::Enter);
        const int held = deckTop();
        step.change();
        settle();
        EXPECT_EQ(deckTop(), held) << step.what << ", with the pointer over the list";
        pointer(QEvent::Leave);
        EXPECT_EQ(view->model().row(0).kind == Kind::notice, step.noticeAfterLeaving) << step.what;
        EXPECT_EQ(deckTop() > before, step.noticeAfterLeaving) << step.what;
    }
}
