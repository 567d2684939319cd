// The link editor's Cancel while a mapping row is open as controls: one press closes the sheet,
// keeps nothing of the row and writes nothing.
#include "ControllerFixture.h"

#include "ui/controller/LinkEditor.h"
#include "ui/controller/NumberEntry.h"

#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

class LinkEditorCancelTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        desk =
            add(record(RouterVendor::simulator, QStringLiteral("Desk"), RouterVendor::panasonicController));
        hub = add(record(RouterVendor::simulator, QStringLiteral("Hub")));
        // The panel's selections route to the hub's output 3; the hub is not connected, so each
        // row's source is a typed number.
        DeviceLink route;
        route.name = QStringLiteral("Monitor follows");
        route.trigger = DeviceLink::ControllerSelection{desk.id};
        route.action = DeviceLink::Route{hub.id, 3, 0};
        route.passesThroughUnmapped = true;
        store->links().save(route);
        before = linksFile();
        editor = std::make_unique<LinkEditor>(*store, desk, route, engine.get());
        editor->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        editor.reset();
        ControllerFixture::TearDown();
    }

    // Opens the second row as controls by clicking it, and starts typing a new source into it.
    QLineEdit *typeIntoSecondRow()
    {
        const QUuid second = editor->model().rows().at(1).id;
        const QRect rect = editor->rowRect(second);
        QTest::mouseClick(editor->rowsView()->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(20, 8));
        QCoreApplication::processEvents();
        if (!editor->rowEditor())
            return nullptr;
        auto *entry = editor->rowEditor()->findChild<NumberEntry *>();
        if (!entry)
            return nullptr;
        entry->field()->setFocus();
        entry->field()->selectAll();
        QTest::keyClicks(entry->field(), QStringLiteral("7"));
        return entry->field();
    }

    // A click as the window system delivers it: while the row's popup is up, the press reaches
    // the popup first, as it does on screen.
    void clickCancel()
    {
        QPushButton *cancel = editor->cancelButton();
        const QPoint at = cancel->mapTo(editor.get(), cancel->rect().center());
        QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, at);
    }

    void expectClosedUnwritten()
    {
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->isVisible()) << "one press of Cancel closes the sheet";
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_EQ(editor->rowEditor(), nullptr);
        EXPECT_EQ(editor->model().rows().at(1).to, 2) << "the row's unfinished number is dropped";
        EXPECT_EQ(linksFile(), before);
    }

    RouterConnection desk, hub;
    QByteArray before;
    std::unique_ptr<LinkEditor> editor;
};

TEST_F(LinkEditorCancelTest, OneClickOfCancelClosesTheSheetWhileARowIsBeingTyped)
{
    QLineEdit *field = typeIntoSecondRow();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(editor->rowEditor()->isVisible());
    clickCancel();
    expectClosedUnwritten();
}

TEST_F(LinkEditorCancelTest, EscapeLeavesTheRowAndThenOneClickOfCancelClosesTheSheet)
{
    QLineEdit *field = typeIntoSecondRow();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->rowEditor(), nullptr);
    ASSERT_TRUE(editor->isVisible()) << "Escape in a row leaves only the row";
    clickCancel();
    expectClosedUnwritten();
}
