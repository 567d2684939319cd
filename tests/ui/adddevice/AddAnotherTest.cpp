// Add Another, on the receipt and in the device editor: for every type the tiles offer, real and
// simulated, by the pointer and by keys, the next device is of the type just added, and an
// operator who then looks at the editor's Type picker (clicks it, the hand moves a hair, Return)
// keeps that type, also with the sheet high on the screen, where the list cannot line up with the
// picker. Escape on the open list closes the list and leaves the sheet and its form.
#include "AddFixture.h"
#include "app/FocusRingChecks.h"
#include "core/PTZModel.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/adddevice/SearchField.h"
#include "ui/adddevice/TypeSection.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/design/VTPickerListRule.h"
#include "ui/design/ViewServices.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorDialog.h"
#include "ui/editor/RouterEditorModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using AddCommit::Control;

class AddAnother : public AddFixture {
protected:
    void SetUp() override
    {
        AddFixture::SetUp();
        RouterEditorDialog::registerWithViews();
    }

    // The other tests of the sheet show its own details screen, without the editor.
    void TearDown() override
    {
        ViewServices::shared().addDeviceDetails = {};
        AddFixture::TearDown();
    }

    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // High on the screen, where a list taller than the room above the picker is pushed down.
    static void showHigh(AddDeviceSheet &sheet)
    {
        sheet.move(sheet.screen()->availableGeometry().topLeft());
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        settle();
    }

    static void openTile(AddDeviceSheet &sheet, RouterVendor type)
    {
        const QList<TypeTile *> tiles = sheet.typeSection()->visibleTiles();
        const auto tile = std::ranges::find_if(tiles, [type](TypeTile *t) { return t->type() == type; });
        ASSERT_NE(tile, tiles.cend());
        QTest::mouseClick(*tile, Qt::LeftButton);
        settle();
    }

    // What the operator gives the form before it can be added.
    static void complete(RouterEditor &editor, bool simulated, int number)
    {
        RouterEditorModel &model = *editor.model();
        if (simulated)
            model.setSimulator(true);
        if (model.needsModel())
            model.chooseModel(PTZModel::rows(PTZModel::Maker::sony).first().id);
        if (EditorRules::takesAddress(model.draft()))
            model.setHost(QStringLiteral("10.0.%1.%2").arg(simulated ? 1 : 0).arg(number));
        settle();
    }

    // Add Another pressed with the pointer, or with its keys in the sheet's window.
    static void pressAnother(AddDeviceSheet &sheet, QPushButton *button, bool byKeys)
    {
        if (byKeys)
            QTest::keyClick(sheet.windowHandle(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    static QComboBox *typePicker(const RouterEditor &editor)
    {
        for (QComboBox *picker : editor.findChildren<QComboBox *>())
            if (picker->accessibleName() == QStringLiteral("Type"))
                return picker;
        return nullptr;
    }

    // The operator clicks the Type picker to see the type, the hand moves a hair, and Return.
    static void lookAtType(QComboBox &picker)
    {
        QWindow *window = picker.window()->windowHandle();
        const QPoint middle = picker.mapTo(picker.window(), picker.rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        settle();
        EXPECT_EQ(VTPickerListRule::openPicker(), &picker);
        QTest::mouseMove(window, middle + QPoint(0, 1));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        settle();
    }

    static void expectEditorOf(RouterEditor *editor, RouterVendor type, const std::string &where)
    {
        ASSERT_TRUE(editor) << where;
        EXPECT_EQ(editor->model()->effectiveType(), type) << where;
        QComboBox *picker = typePicker(*editor);
        ASSERT_TRUE(picker) << where;
        lookAtType(*picker);
        EXPECT_EQ(editor->model()->effectiveType(), type)
            << where << ": a look at the Type picker made it " << picker->currentText().toStdString();
    }
};

TEST_F(AddAnother, ComesBackWithTheTypeJustAddedForEveryTypeByPointerAndKeys)
{
    int number = 0;
    // Real devices by the pointer, simulated ones by keys.
    for (const bool simulated : {false, true}) {
        for (const RouterVendor type : RouterVendors::tiled()) {
            const std::string what =
                (simulated ? "simulated " : "") + RouterVendors::displayName(type).toStdString();
            AddDeviceSheet sheet(*store);
            showHigh(sheet);
            ASSERT_NO_FATAL_FAILURE(openTile(sheet, type)) << what;
            auto *editor = sheet.findChild<RouterEditor *>();
            ASSERT_TRUE(editor) << what;
            complete(*editor, simulated, ++number);
            const RouterConnection added = editor->model()->draft();
            QTest::mouseClick(editor->button(Control::add), Qt::LeftButton);
            settle();
            ASSERT_TRUE(sheet.receipt()) << what;

            pressAnother(sheet, sheet.receipt()->addAnotherButton(), simulated);
            if (!DiscoveredAdding::reopensEditor(true, added)) {
                // The tiles again, the keyboard in the search: a Return there opens no type.
                EXPECT_TRUE(sheet.path().isEmpty()) << what;
                EXPECT_EQ(QApplication::focusWidget(), sheet.searchField()->field()) << what;
                QTest::keyClick(sheet.searchField()->field(), Qt::Key_Return);
                EXPECT_TRUE(sheet.path().isEmpty()) << what;
                continue;
            }
            editor = sheet.findChild<RouterEditor *>();
            expectEditorOf(editor, type, what + ", Add Another on the receipt");
            if (!editor)
                continue;
            complete(*editor, simulated, ++number);
            QPushButton *again = editor->button(Control::addAnother);
            ASSERT_TRUE(again && again->isEnabled()) << what;
            pressAnother(sheet, again, simulated);
            EXPECT_EQ(sheet.flow().added().size(), 2u) << what;
            expectEditorOf(editor, type, what + ", Add Another in the editor");
        }
    }
}

// The operator opens the Type list to look and closes it with Escape: the list goes, the sheet
// and what was typed stay.
TEST_F(AddAnother, EscapeOnTheOpenTypeListKeepsTheSheet)
{
    AddDeviceSheet sheet(*store);
    showHigh(sheet);
    ASSERT_NO_FATAL_FAILURE(openTile(sheet, RouterVendor::atemSuperSource));
    auto *editor = sheet.findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    editor->model()->setHost(QStringLiteral("10.0.0.9"));
    settle();
    QComboBox *picker = typePicker(*editor);
    ASSERT_TRUE(picker);
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_F4);
    settle();
    ASSERT_EQ(VTPickerListRule::openPicker(), picker);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(VTPickerListRule::openPicker(), nullptr);
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(sheet.findChild<RouterEditor *>(), editor);
    EXPECT_EQ(editor->model()->draft().host, "10.0.0.9");
    EXPECT_EQ(editor->model()->effectiveType(), RouterVendor::atemSuperSource);
}

// A click that moves the sheet to its next screen (Add to the receipt, Add Another back to the
// form) leaves the rings away: a button that then takes the keyboard without a key shows none.
TEST_F(AddAnother, AClickToTheNextScreenRingsNothingThere)
{
    AddDeviceSheet sheet(*store);
    showHigh(sheet);
    ASSERT_NO_FATAL_FAILURE(openTile(sheet, RouterVendor::blackmagicVideohub));
    auto *editor = sheet.findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    complete(*editor, false, 1);
    QTest::mouseClick(editor->button(Control::add), Qt::LeftButton);
    settle();
    ASSERT_TRUE(sheet.receipt());
    ASSERT_EQ(sheet.focusWidget(), sheet.receipt()->doneButton());
    FocusRingChecks::expectUnringed(&sheet, QStringLiteral("after a click on Add"));

    QTest::mouseClick(sheet.receipt()->addAnotherButton(), Qt::LeftButton);
    settle();
    editor = sheet.findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    const QList<QPushButton *> buttons = editor->findChildren<QPushButton *>();
    const auto show = std::ranges::find_if(
        buttons, [](const QPushButton *button) { return button->text() == QStringLiteral("Show"); });
    ASSERT_NE(show, buttons.cend());
    ASSERT_TRUE(editor->isAncestorOf(sheet.focusWidget()));
    (*show)->setFocus(Qt::OtherFocusReason);
    FocusRingChecks::expectUnringed(&sheet, QStringLiteral("after a click on Add Another"));
}

} // namespace
