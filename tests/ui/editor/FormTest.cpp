// The form: sections rebuilt only when their set changes, the buttons of each editor, the keys,
// the sheet's size, and screenshots of a few device types in light and dark appearance.
#include "EditorFixture.h"

#include "control/RouterController.h"
#include "core/AppTheme.h"
#include "core/PTZModel.h"
#include "drivers/DriverRegistry.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTFade.h"
#include "ui/design/ViewServices.h"
#include "ui/design/WrapLabel.h"
#include "ui/editor/AccentSwatches.h"
#include "ui/editor/EditorSections.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorDialog.h"
#include "ui/editor/StandInRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#ifndef VANTREL_SCREENSHOT_DIR
// Used when the build names no directory, and then relative to the working directory. It must stay
// a string literal, because the file names below are joined to it by literal concatenation.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

using AddCommit::Control;
using V = RouterVendor;

namespace {

// Adds real, shown editor widgets to the fixture. The tests drive them through the model or by
// simulated keys and clicks, then read back both the widgets and the draft.
class EditorForm : public EditorFixture {
protected:
    std::unique_ptr<RouterEditor> editorFor(const EditorTarget &target)
    {
        auto editor = std::make_unique<RouterEditor>(RouterEditorModel::forTarget(*store, target, nullptr));
        // A fixed size keeps the layout the same from test to test. Showing the editor and running
        // the events lets first-show work, such as filling in a missing port, finish before the
        // caller looks.
        editor->resize(460, 700);
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    std::unique_ptr<RouterEditor> newForm(V vendor)
    {
        return editorFor(EditorTarget{EditorTarget::New{vendor}});
    }
};

// Calls make once for each appearance, after the theme and palette are set, so the widget is built
// in the colours it is pictured in. Whatever make does to the store therefore happens twice. The
// files are named after the picture and the appearance, such as editor-camera-light.png and
// editor-camera-dark.png.
void grabBoth(const std::function<std::unique_ptr<QWidget>()> &make, const QString &name)
{
    DesignFonts::load();
    SymbolIcon::installTheme();
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        std::unique_ptr<QWidget> widget = make();
        QApplication::processEvents();
        const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-") + name +
            (scheme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"));
        // An expectation, not an assertion: if the light picture cannot be saved, the dark one is
        // still tried and the theme is still put back below.
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }
    // Theme and palette belong to the whole process, so they go back to light for the tests that
    // run afterwards.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

} // namespace

// Typing updates the sections in place; a change of hardware keeps every section both forms show
// and brings or takes away only the others. Removing one of a Sony panel's stand-ins keeps the
// other rows, and the keyboard goes to the next.
TEST_F(EditorForm, TypingUpdatesInPlaceAndAChangeOfFormKeepsTheSectionsBothShow)
{
    auto editor = newForm(V::blackmagicVideohub);
    // These pointers are compared by identity further down. A section that was rebuilt would look
    // the same but be another object, and would have lost its focus and cursor.
    FormSection *address = editor->section(EditorRules::Section::address);
    FormSection *type = editor->section(EditorRules::Section::deviceType);
    ASSERT_TRUE(address && type);
    editor->model()->setName(QStringLiteral("Studio"));
    editor->model()->setHost(QStringLiteral("10.0.0.4"));
    QApplication::processEvents();
    EXPECT_EQ(editor->section(EditorRules::Section::address), address);
    // The simulator switch is the change of form: the address section goes, the size section
    // comes, and the device type section, which both forms show, must be the same object as
    // before.
    editor->model()->setSimulator(true);
    QApplication::processEvents();
    EXPECT_EQ(editor->section(EditorRules::Section::deviceType), type);
    EXPECT_FALSE(editor->section(EditorRules::Section::address));
    EXPECT_TRUE(editor->section(EditorRules::Section::size));

    auto panel = newForm(V::sonyController);
    panel->show();
    // The keyboard is this window's only while it is the active one, whichever window an
    // earlier test showed last.
    QApplication::setActiveWindow(panel.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    // Three rows, so that the middle one can go while it has a neighbour on each side.
    for (int n = 0; n < 3; ++n)
        panel->model()->addStandIn();
    QApplication::processEvents();
    const auto rows = [&] { return panel->findChildren<StandInRow *>(); };
    ASSERT_EQ(rows().size(), 3);
    // A QPointer turns null when its widget is destroyed, so it tells a row that was kept from one
    // that was made again in its place.
    const QPointer<StandInRow> first = rows()[0];
    const QPointer<StandInRow> last = rows()[2];
    QToolButton *remove = nullptr;
    for (QToolButton *button : rows()[1]->findChildren<QToolButton *>())
        if (button->accessibleName().startsWith(u"Remove camera"))
            remove = button;
    ASSERT_TRUE(remove);
    // The button takes the focus before it is clicked, so the keyboard would be lost with its row
    // unless the form hands it on.
    remove->setFocus();
    remove->click();
    QApplication::processEvents();
    // processEvents does not deliver deferred deletions. They are sent here by hand, so that a row
    // dropped with deleteLater is really gone before the pointers are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first.isNull()) << "the rows beside the one removed stay";
    EXPECT_FALSE(last.isNull());
    // The pointer is tested again before it is used, because the failed expectation above would
    // not stop the test.
    EXPECT_TRUE(last && last->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard goes to the next row";
}

// The Deck ID field shows what it reads while the operator types: letters go at once, and a
// fourth digit or a lone 0 with them.
TEST_F(EditorForm, TheDeckIDFieldShowsTheNumberAsItIsTyped)
{
    auto editor = newForm(V::blackmagicHyperDeck);
    // Key focus needs an active window, so the test waits for it before it relies on hasFocus.
    QApplication::setActiveWindow(editor.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QLineEdit *field = nullptr;
    for (QLineEdit *each : editor->findChildren<QLineEdit *>())
        if (each->accessibleName() == u"Deck ID")
            field = each;
    ASSERT_NE(field, nullptr);
    // Each case gives the keys, the text they leave in the field, and the draft's ID. Typing 12a3
    // leaves 12 after the letter and 123 after the last digit; 1234 stays at 123; a lone 0 leaves
    // the field empty and the draft without an ID.
    const struct {
        const char *typed;
        const char *shown;
        std::optional<int> id;
    } cases[] = {{"12a3", "123", 123}, {"1234", "123", 123}, {"4x", "4", 4}, {"0", "", std::nullopt}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.typed);
        field->setFocus();
        // Without clearing, the digits of the case before would count towards the three the field
        // accepts.
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(each.typed));
        // The field still has the focus, so the text was corrected during typing and not when the
        // field was left.
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->text(), QString::fromLatin1(each.shown));
        EXPECT_EQ(editor->model()->draft().deckID, each.id);
    }
}

// A saved device's group section names its group; in a group of two its button says the group
// dissolves and its footer says why, in a larger group the plain title and footer. Pressing it takes
// the device out at once, the section goes, and one undo puts the group back as it was.
TEST_F(EditorForm, TheGroupSectionSaysWhatRemovingTheDeviceDoes)
{
    const QString twoFooter = QStringLiteral(
        "“Rack” has two members. Removing this one leaves a group of one, which is not a group — it "
        "dissolves, and the other device goes back to the Devices list. One undo restores both.");
    const QString largerFooter = QStringLiteral(
        "The device stays saved and returns to the Devices list; its labels, panels and presets are "
        "untouched. One undo puts it back.");
    const struct {
        int members;
        QString title;
        QString footer;
    } cases[] = {{2, QStringLiteral("Remove from Group (dissolves it)"), twoFooter},
                 {3, QStringLiteral("Remove from Group"), largerFooter}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.members);
        QList<RouterConnection> decks;
        QList<QUuid> ids;
        for (int i = 1; i <= each.members; ++i) {
            decks << saved(QStringLiteral("Deck %1 of %2").arg(i).arg(each.members), V::blackmagicHyperDeck,
                           QStringLiteral("10.0.%1.%2").arg(each.members).arg(i), 9993);
            ids << decks.last().id;
        }
        // The value is kept whole, because the check after the undo compares the store's groups
        // with it, not just the member list.
        const DeviceGroup rack{
            .name = QStringLiteral("Rack"), .kindRaw = QStringLiteral("deck"), .memberIDs = ids};
        store->groups().setGroups({rack});
        auto editor = editorFor(EditorTarget{EditorTarget::Existing{decks.first()}});
        QPushButton *remove = nullptr;
        for (QPushButton *button : editor->findChildren<QPushButton *>()) {
            if (button->text().startsWith(u"Remove from Group"))
                remove = button;
        }
        ASSERT_TRUE(remove);
        // The button may sit several widgets deep, so the search climbs from its parent to the
        // first FormSection. If there is none it ends at the top with null, which the assertion
        // below catches.
        auto *section = qobject_cast<FormSection *>(remove->parentWidget());
        for (QWidget *up = remove->parentWidget(); !section && up; up = up->parentWidget())
            section = qobject_cast<FormSection *>(up);
        ASSERT_TRUE(section);
        ASSERT_TRUE(section->isVisibleTo(editor.get()));
        QStringList shown;
        // findChildren also returns hidden labels, so only those that would show within the
        // section are counted.
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            if (label->isVisibleTo(section))
                shown << label->text();
        }
        EXPECT_TRUE(shown.contains(QStringLiteral("Group")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Rack")));
        EXPECT_EQ(remove->text(), each.title);
        EXPECT_EQ(section->footerLabel()->text(), each.footer);
        EXPECT_TRUE(section->footerLabel()->isVisibleTo(section));

        QTest::mouseClick(remove, Qt::LeftButton);
        QApplication::processEvents();
        // Brings the form up to date now, so the checks below do not depend on when it would have
        // refreshed by itself.
        editor->refreshNow();
        const QList<DeviceGroup> left = store->groups().groups();
        if (each.members == 2) {
            EXPECT_TRUE(left.isEmpty()) << "a group of one is no group";
        } else {
            ASSERT_EQ(left.size(), 1);
            // The editor was opened on the first device, so the group must keep the others in
            // their order: of three IDs, the second and the third.
            EXPECT_EQ(left.first().memberIDs, ids.mid(1));
        }
        EXPECT_FALSE(section->isVisibleTo(editor.get())) << "the device is in no group now";
        // A single step must bring back everything the button changed. In the group of two that is
        // the whole group, including the member that was not removed by hand.
        undo.undo();
        EXPECT_EQ(store->groups().groups(), QList<DeviceGroup>{rack});
        // The next round starts without groups, so the count of groups left after its removal is
        // its own.
        store->groups().setGroups({});
    }
}

// A stored device is offered Cancel and Save, a new one Cancel and Add. Add stays disabled while
// the new Videohub has no address and is enabled once one is set.
TEST_F(EditorForm, ButtonsFollowTheEditorKind)
{
    const RouterConnection hub =
        saved(QStringLiteral("Hub"), V::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    // The editor is a temporary: it lives until the end of this statement, long enough for its
    // controls to be read.
    EXPECT_EQ(editorFor(EditorTarget{EditorTarget::Existing{hub}})->controls(),
              (QList<Control>{Control::cancel, Control::save}));
    auto fresh = newForm(V::blackmagicVideohub);
    EXPECT_EQ(fresh->controls(), (QList<Control>{Control::cancel, Control::add}));
    EXPECT_FALSE(fresh->button(Control::add)->isEnabled());
    fresh->model()->setHost(QStringLiteral("10.0.0.9"));
    QApplication::processEvents();
    EXPECT_TRUE(fresh->button(Control::add)->isEnabled());
}

// A stored camera shows the model that its settings point to, while a new one starts with a prompt
// and takes the model chosen for it.
TEST_F(EditorForm, TheModelPickerAsksANewCameraOnly)
{
    // Gives null both when the form has no camera model section and when the section has no combo
    // box, so callers assert on the result before using it.
    const auto modelPicker = [](RouterEditor &editor) {
        FormSection *section = editor.section(EditorRules::Section::cameraModel);
        return section ? section->findChild<QComboBox *>() : nullptr;
    };
    // A saved camera without a model, kept at its type, shows the model its settings describe,
    // no warning, and can be saved as it is.
    const RouterConnection camera =
        saved(QStringLiteral("Cam"), V::viscaCamera, QStringLiteral("10.0.0.7"), 5678);
    auto editor = editorFor(EditorTarget{EditorTarget::Existing{camera}});
    QComboBox *picker = modelPicker(*editor);
    ASSERT_TRUE(picker);
    // The described model is used without a check, so the record saved above, a VISCA camera on
    // port 5678, must be one that describes a model.
    EXPECT_EQ(picker->currentData().toString(), camera.describedModel()->id);
    for (QLabel *label : editor->section(EditorRules::Section::cameraModel)->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("needs the model")))
            << label->text().toStdString();
    EXPECT_TRUE(editor->button(Control::save)->isEnabled());

    auto fresh = newForm(V::viscaCamera);
    picker = modelPicker(*fresh);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Choose the model…"));
    // Takes the first Sony row from the table instead of naming a model, so the test does not
    // depend on which models are listed, only on there being one.
    const PTZModel chosen = PTZModel::rows(PTZModel::Maker::sony).first();
    fresh->model()->chooseModel(chosen.id);
    QApplication::processEvents();
    // Looked up again after the choice, because a pointer from before it would dangle if the
    // section had been rebuilt.
    picker = modelPicker(*fresh);
    EXPECT_EQ(picker->currentData().toString(), chosen.id);
}

// Runs the sheet from opening to closing: its size within a low window, its title, and one press
// of Add that both stores the device and finishes the dialog.
TEST_F(EditorForm, TheSheetAddsAndCloses)
{
    // Registration has to come first, because the sheet is asked for through ViewServices below
    // and not constructed here.
    RouterEditorDialog::registerWithViews();
    QWidget window;
    window.resize(900, 400);
    // The published height of 400 is what the limit below is measured against: the sheet may be at
    // most 360 high, 40 less than the window.
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 400.0);
    window.show();
    QDialog *sheet = ViewServices::shared().deviceEditor(
        *store, EditorTarget{EditorTarget::New{V::blackmagicVideohub}}, &window);
    // open returns at once, unlike exec, so the test can go on and work the sheet while it is
    // shown.
    sheet->open();
    QApplication::processEvents();
    EXPECT_EQ(sheet->width(), 460);
    EXPECT_LE(sheet->height(), 360);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Add Device"));
    auto *editor = sheet->findChild<RouterEditor *>();
    editor->model()->setHost(QStringLiteral("10.0.0.3"));
    QApplication::processEvents();
    // The spy is attached before the click, and a count of exactly one shows that Add closed the
    // sheet once.
    QSignalSpy closed(sheet, &QDialog::finished);
    editor->button(Control::add)->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(store->connections().size(), 1);
    // The test owns the sheet and deletes it while its parent window is still alive.
    delete sheet;
}

// In a QDialog, Return in a line edit normally presses the default button. Here it must only end
// the typing: the sheet stays open and the password has reached the model.
TEST_F(EditorForm, ReturnInThePJLinkPasswordDoesNotPressSave)
{
    const RouterConnection projector =
        saved(QStringLiteral("Projector"), V::pjlinkProjector, QStringLiteral("10.0.0.5"), 4352);
    QWidget window;
    window.show();
    RouterEditorDialog sheet(*store, EditorTarget{EditorTarget::Existing{projector}}, &window);
    sheet.open();
    QApplication::processEvents();
    // Found by object name, so the constant in EditorSections and the name given to the field have
    // to stay the same.
    auto *password = sheet.findChild<QLineEdit *>(QLatin1String(EditorSections::pjlinkField));
    ASSERT_TRUE(password);
    password->setFocus();
    QTest::keyClicks(password, QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    // The password is read from the model's view, where the editor keeps what was typed, and not
    // from the saved record.
    EXPECT_EQ(sheet.editor()->model()->view().pjlinkPassword, QStringLiteral("pw"));
}

// Pictures four forms in both appearances. The only expectations are that the images can be saved;
// how they look is left to whoever opens them.
TEST_F(EditorForm, Screenshots)
{
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            auto editor = newForm(V::blackmagicVideohub);
            editor->model()->setHost(QStringLiteral("192.168.10.20"));
            // The identity is handed to the model directly, as a probe would report it, so the
            // picture shows a recognised device without one having to answer.
            editor->model()->apply(DeviceProbe::Identity{
                V::blackmagicVideohub, 9990, QStringLiteral("Blackmagic Smart Videohub 12x12"), {}, {}});
            editor->refreshNow();
            return editor;
        },
        QStringLiteral("videohub"));
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            RouterConnection panel =
                device(QStringLiteral("RM-IP 01"), V::sonyController, QStringLiteral("10.0.0.40"), 52380);
            panel.sonyProxyRoutes = {SonyProxyRoute{.camera = 1,
                                                    .listenHost = QStringLiteral("10.0.0.201"),
                                                    .listenPort = 52381,
                                                    .cameraHost = QStringLiteral("10.0.0.11"),
                                                    .cameraPort = 52381},
                                     SonyProxyRoute{.camera = 2,
                                                    .listenHost = QStringLiteral("10.0.0.202"),
                                                    .listenPort = 52381,
                                                    .cameraPort = 52381}};
            // This runs once for each appearance, so the dark picture is taken with the light
            // one's panel already in the store.
            store->add(panel);
            auto editor = editorFor(EditorTarget{EditorTarget::Existing{panel}});
            // The stand-in checklist sits at the form's end, below the fold: it gets a picture of its own.
            const bool dark = ThemeManager::shared().scheme() == ColorScheme::dark;
            // The checklist is taken by position, as the last section but one. A section added or
            // moved near the end of the form would change what is pictured here.
            EXPECT_TRUE(editor->sections()
                            .at(editor->sections().size() - 2)
                            ->grab()
                            .save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-sony-standins-") +
                                  (dark ? QStringLiteral("dark.png") : QStringLiteral("light.png"))));
            return editor;
        },
        QStringLiteral("sony-panel"));
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            auto editor = newForm(V::viscaCamera);
            // A hue of 0.45 matches no preset swatch, so the colour row is pictured with its hue
            // slider open.
            editor->model()->setAccentHue(0.45);
            editor->model()->addCameraHead();
            editor->refreshNow();
            QApplication::processEvents();
            // The heads sit below the fold: they get a picture of their own.
            const bool dark = ThemeManager::shared().scheme() == ColorScheme::dark;
            EXPECT_TRUE(editor->sections().last()->grab().save(
                QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-camera-heads-") +
                (dark ? QStringLiteral("dark.png") : QStringLiteral("light.png"))));
            return editor;
        },
        QStringLiteral("camera"));
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            RouterConnection canon =
                device(QStringLiteral("Canon 01"), V::canonController, QStringLiteral("10.0.0.41"), 50080);
            // The record is opened as an existing device without having been added to the store,
            // so the form is drawn from the record in the target.
            return editorFor(EditorTarget{EditorTarget::Existing{canon}});
        },
        QStringLiteral("canon"));
}

// A head added or removed leaves the other heads' rows, their fields and the keyboard in place.
TEST_F(EditorForm, CameraHeadsKeepTheirRowsAsHeadsComeAndGo)
{
    auto editor = newForm(V::viscaCamera);
    editor->show();
    editor->model()->addCameraHead();
    editor->refreshNow();
    QApplication::processEvents();
    // Finds the heads' Name fields afresh at each call, since rows come and go. Only visible ones
    // count, so a row that is hidden or on its way out is not taken for a head.
    const auto names = [&] {
        QList<QLineEdit *> found;
        for (QLineEdit *field : editor->sections().last()->findChildren<QLineEdit *>())
            if (field->accessibleName() == QStringLiteral("Name") && field->isVisible())
                found.append(field);
        return found;
    };
    ASSERT_EQ(names().size(), 1);
    // Watches the first head's field for the whole test. If adding or removing another head
    // rebuilt the row, this would turn null or differ from the field found later.
    const QPointer<QLineEdit> first(names().first());
    QApplication::setActiveWindow(editor.get());
    first->setFocus(Qt::TabFocusReason);
    // The typed text and the focus are what a rebuilt row would lose, so both are put in place
    // before the second head is added.
    QTest::keyClicks(first, QStringLiteral("Left"));
    editor->model()->addCameraHead();
    editor->refreshNow();
    QApplication::processEvents();
    ASSERT_EQ(names().size(), 2);
    ASSERT_FALSE(first.isNull()) << "the first head's row was made again";
    EXPECT_EQ(first->text(), QStringLiteral("Left"));
    EXPECT_EQ(QApplication::focusWidget(), first.data());
    // The second head goes by its own button; the first stays.
    const QString removeSecond =
        QStringLiteral("Remove camera %1").arg(editor->model()->draft().cameras.last().number);
    for (QToolButton *button : editor->sections().last()->findChildren<QToolButton *>())
        if (button->accessibleName() == removeSecond)
            button->click();
    editor->refreshNow();
    QApplication::processEvents();
    ASSERT_EQ(names().size(), 1);
    // Compares the widget, not its text: the remaining field must be the very one that was there
    // before the second head came.
    EXPECT_EQ(names().first(), first.data());
}

// Pictures the offload form twice, once with a folder on this machine as its destination and once
// with a network share and a user name. Each is pictured after its connection test has ended, so
// the section shows an outcome and not a test in progress.
TEST_F(EditorForm, OffloadScreenshot)
{
    const RouterConnection a =
        saved(QStringLiteral("Deck A"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.21"));
    saved(QStringLiteral("Deck B"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.22"));
    store->groups().setGroups(
        {DeviceGroup{QUuid::createUuid(), QStringLiteral("Stage"), QStringLiteral("deck"), {a.id}}});
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            RouterConnection offload = device(QStringLiteral("Offload"), V::hyperDeckTransport);
            // The fixture's temporary folder serves as the destination, so this connection test
            // needs no server.
            offload.transferServerURL = folder.path();
            offload.transferSources = {TransferSource{
                QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.21"), {}}};
            auto editor = editorFor(EditorTarget{EditorTarget::Existing{offload}});
            editor->model()->testTransferConnection();
            // Runs the event loop in real time, for up to 10 seconds, until the model says the
            // test is over. The fake clock plays no part, and success and failure both end the
            // wait.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->model()->view().transferTesting; }, 10000));
            editor->refreshNow();
            // The deck list sits below the fold: it gets a picture of its own.
            const bool dark = ThemeManager::shared().scheme() == ColorScheme::dark;
            EXPECT_TRUE(editor->sections().last()->grab().save(
                QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-offload-decks-") +
                (dark ? QStringLiteral("dark.png") : QStringLiteral("light.png"))));
            return editor;
        },
        QStringLiteral("offload"));
    grabBoth(
        [this]() -> std::unique_ptr<QWidget> {
            RouterConnection offload = device(QStringLiteral("Offload"), V::hyperDeckTransport);
            offload.transferServerURL = QStringLiteral("smb://nas.local");
            offload.transferUsername = QStringLiteral("op");
            auto editor = editorFor(EditorTarget{EditorTarget::Existing{offload}});
            editor->model()->testTransferConnection();
            // Only the end of the test is expected, not its result, so the share does not have to
            // be reachable.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->model()->view().transferTesting; }, 10000));
            editor->refreshNow();
            const bool dark = ThemeManager::shared().scheme() == ColorScheme::dark;
            // The share section is the last but one; the deck list pictured above is the last.
            EXPECT_TRUE(editor->sections()
                            .at(editor->sections().size() - 2)
                            ->grab()
                            .save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-offload-share-section-") +
                                  (dark ? QStringLiteral("dark.png") : QStringLiteral("light.png"))));
            return editor;
        },
        QStringLiteral("offload-share"));
}

// The PTZ camera's icon is drawn whole beside its name in the closed Type picker: its marks stand
// clear of both sides of the icon's box, where a shape running out to the box reads as cut at the
// picker's edge.
TEST_F(EditorForm, ThePTZCameraIconStandsClearOfItsBoxInTheTypePicker)
{
    auto form = newForm(V::viscaCamera);
    QComboBox *picker = nullptr;
    for (QComboBox *box : form->findChildren<QComboBox *>())
        if (box->accessibleName() == u"Type")
            picker = box;
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->currentText(), QStringLiteral("PTZ Camera"));
    // The pixmap is asked for at the picker's own icon size, so the pixels examined are those of
    // the closed picker and not of a larger drawing. A missing icon gives a null image, which is
    // caught next.
    const QImage icon = picker->itemIcon(picker->currentIndex()).pixmap(picker->iconSize()).toImage();
    ASSERT_FALSE(icon.isNull());
    // The bounds start inside out, so the first mark found sets both. If nothing is drawn, right
    // stays at -1 and the assertion below fails before the margins are judged.
    int left = icon.width();
    int right = -1;
    // A pixel counts as a mark when its alpha is above 64 of 255, so the faint edge left by
    // smoothing does not count as touching the box.
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) > 64) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "nothing drawn";
    // At least one column stays free on each side. In an icon 16 pixels wide, the marks must lie
    // in columns 1 to 14.
    EXPECT_GE(left, 1) << "the icon runs out at its left";
    EXPECT_LE(right, icon.width() - 2) << "the icon runs out at its right";
}

// The address the form proposes for the next device of a batch is the form's, not the operator's:
// nothing is said about it until they type, and then what is said of any address. So on the form
// the receipt's Add Another opens, and after the form's own Add Another.
TEST_F(EditorForm, TheProposedAddressIsNotFaultedBeforeTheOperatorTypes)
{
    // Declared before the editor, which is given a pointer to it, so that it is destroyed after
    // the editor.
    AddDeviceFlow flow;
    const RouterConnection previous =
        saved(QStringLiteral("Hub 01"), V::blackmagicVideohub, QStringLiteral("127.0.0.1"), 38130);
    flow.record(previous, AddDeviceFlow::Origin::form);
    RouterEditor editor(RouterEditorModel::forSeed(
        *store, DiscoveredAdding::reseed(previous, *store), &flow, [] {}, [] {}, nullptr));
    editor.resize(460, 700);
    editor.show();
    // Refreshes the form and then collects just the two kinds of line that fault an address, so
    // other labels on the form cannot upset the comparison.
    const auto hints = [&editor] {
        editor.refreshNow();
        QStringList shown;
        for (const QLabel *label : editor.findChildren<QLabel *>())
            if (label->isVisible() &&
                (label->text().startsWith(u"That address") || label->text().startsWith(u"Add needs")))
                shown << label->text();
        return shown;
    };
    auto *address = editor.findChild<QLineEdit *>(QLatin1String(EditorSections::addressField));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(), QStringLiteral("127.0.0."));
    EXPECT_EQ(hints(), QStringList()) << "the receipt's next form";

    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_EQ(hints(), QStringList{QStringLiteral("That address is not finished — all four numbers.")});
    QTest::keyClicks(address, QStringLiteral(".2"));
    EXPECT_EQ(hints(), QStringList()) << "a whole address";

    QPushButton *another = editor.button(Control::addAnother);
    ASSERT_NE(another, nullptr);
    // The same field pointer is used after the click, so the form has to reset its fields in place
    // for the next entry and not build new ones.
    another->click();
    editor.refreshNow();
    EXPECT_EQ(address->text(), QStringLiteral("127.0.0."));
    EXPECT_EQ(hints(), QStringList()) << "the form's own next entry";
    QTest::keyClicks(address, QStringLiteral("3"));
    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_EQ(hints(), QStringList{QStringLiteral("That address is not finished — all four numbers.")})
        << "typed back to the proposal, it is the operator's";
}

// The lines under the address come and go as the operator types, but the fields stay where the
// pointer is: every control on the form keeps its place once the first character is typed.
TEST_F(EditorForm, TypingTheFirstCharacterOfTheAddressMovesNoControl)
{
    for (const V vendor : RouterVendors::allCases()) {
        // Tries one character that can begin a numeric address and one that can only begin a name,
        // since the form may say different things about them. Each gets a new form, so the address
        // starts untouched.
        for (const QString &typed : {QStringLiteral("1"), QStringLiteral("s")}) {
            SCOPED_TRACE(RouterVendors::rawValue(vendor).toStdString() + " typing " + typed.toStdString());
            auto editor = newForm(vendor);
            auto *address = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::addressField));
            // Leaves only the inner loop: a type that shows no address field is passed over, and
            // the next type is tried.
            if (!address || !address->isVisible())
                break;
            // Maps each visible control that can take the focus to its rectangle in the editor's
            // coordinates, so the window's place on the screen does not matter. Labels are left
            // out, because they are what may come and go.
            const auto places = [&editor] {
                editor->refreshNow();
                QApplication::processEvents();
                QMap<const QWidget *, QRect> at;
                for (const QWidget *control : editor->findChildren<QWidget *>())
                    if (control->isVisible() && control->focusPolicy() != Qt::NoFocus)
                        at.insert(control, QRect(control->mapTo(editor.get(), QPoint()), control->size()));
                return at;
            };
            const QMap<const QWidget *, QRect> before = places();
            QTest::keyClicks(address, typed);
            const QMap<const QWidget *, QRect> after = places();
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                const QRect was = it.value();
                // A control that is gone after typing falls back to its old rectangle and passes.
                // One that is new is not looked at, since the loop walks the earlier map. Only
                // controls present both times can fail.
                const QRect now = after.value(it.key(), was);
                EXPECT_EQ(now, was) << it.key()->metaObject()->className() << " "
                                    << it.key()->accessibleName().toStdString() << " moved from y " << was.y()
                                    << " to " << now.y() << ", width " << was.width() << " to "
                                    << now.width();
            }
        }
    }
}

// Follows the port through three ways of ending an edit: leaving the field, staying in it, and
// pressing Save from it. Each time, the field and the record must end up with the same number.
TEST_F(EditorForm, ThePortFieldShowsWhatSaveKeeps)
{
    const RouterConnection hub =
        saved(QStringLiteral("Hub"), V::blackmagicVideohub, QStringLiteral("10.0.0.1"), 9991);
    auto editor = editorFor(EditorTarget{EditorTarget::Existing{hub}});
    // The port is repaired when the field loses the focus, and that only happens in a window that
    // has the keyboard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    auto *port = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::portField));
    auto *host = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::hostField));
    ASSERT_TRUE(port && host);
    struct Case {
        QString typed;
        int kept;
    };
    // Letters never reach the record; an emptied field or one out of range gets the standard port.
    for (const Case &c : {Case{QStringLiteral("abc"), 9991}, Case{QString(), 9990},
                          Case{QStringLiteral("70000"), 9990}, Case{QStringLiteral("9992x"), 9992}}) {
        // Each round starts from 9991, which is not the standard port, so a number that was kept
        // can be told from one that was replaced by 9990.
        editor->model()->setPort(9991);
        QApplication::processEvents();
        port->setFocus();
        // With everything selected, the first accepted key replaces the old number. The letters of
        // abc are refused, so they replace nothing and 9991 stays.
        port->selectAll();
        // Typing an empty string would send no key at all, so the empty case deletes the selection
        // instead.
        if (c.typed.isEmpty())
            QTest::keyClick(port, Qt::Key_Backspace);
        else
            QTest::keyClicks(port, c.typed);
        // Moving to the host field ends the edit: 70000 is above the highest port, 65535, and
        // becomes 9990, while 9992x has already lost its letter and stays 9992.
        host->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(editor->model()->draft().port, c.kept) << c.typed.toStdString();
        EXPECT_EQ(port->text(), QString::number(c.kept)) << c.typed.toStdString();
    }

    // Nothing is repaired while the field keeps the focus.
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("0"));
    QApplication::processEvents();
    // The 0 stands in the draft while the field has the focus, since it may be one step of an
    // edit; once the focus moves on, it becomes 9990.
    EXPECT_EQ(editor->model()->draft().port, 0);
    host->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(editor->model()->draft().port, 9990);

    // Save straight from the field keeps the number typed before the stray letter.
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("9993q"));
    // The focus is not moved away by hand first, so the number has to reach the record by way of
    // the click on Save itself.
    QTest::mouseClick(editor->button(Control::save), Qt::LeftButton);
    EXPECT_EQ(store->connections().first().port, 9993);
    EXPECT_EQ(port->text(), QStringLiteral("9993"));
}

// The add sheet's details screen is headed by the embedded editor's title, which follows the type
// as the operator changes it: a simulated deck made real, then another type, never "Simulator".
TEST_F(EditorForm, TheAddSheetHeadingFollowsTheEditedType)
{
    RouterEditorDialog::registerWithViews();
    AddDeviceSheet sheet(*store);
    AddDeviceSeed seed;
    seed.draft = device(QStringLiteral("Deck 01"), V::simulator);
    // The draft's type is the simulator, and this names the device it plays. The heading takes its
    // name from here for as long as the simulator is on.
    seed.draft.simulates = V::blackmagicHyperDeck;
    // Goes straight to the details screen with the seed, so the stages before it are not part of
    // the test.
    sheet.setPath({AddStages::Details{seed}});
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.title(), QStringLiteral("Blackmagic HyperDeck"));
    auto *editor = sheet.findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    editor->model()->setSimulator(false);
    QApplication::processEvents();
    // Turning the simulator off makes the simulated type the draft's own type, so the heading
    // keeps its words although the type beneath it has changed.
    EXPECT_EQ(editor->model()->draft().vendor, V::blackmagicHyperDeck);
    EXPECT_EQ(sheet.title(), QStringLiteral("Blackmagic HyperDeck"));
    editor->model()->chooseType(V::blackmagicVideohub);
    QApplication::processEvents();
    EXPECT_EQ(sheet.title(), QStringLiteral("Blackmagic Videohub"));
}

// The strip of what the visit added keeps its counts in view however many names it lists: the
// names give way to an ellipsis, never the number added or the number still unconfirmed.
TEST_F(EditorForm, TheAddedStripKeepsItsCountsWhenTheNamesRunLong)
{
    RouterEditorDialog::registerWithViews();
    AddDeviceSheet sheet(*store);
    AddDeviceSeed seed;
    seed.draft = device(QStringLiteral("Deck 13"), V::blackmagicHyperDeck);
    sheet.setPath({AddStages::Details{seed}});
    sheet.resize(AddDeviceSheet::sheetSize(560));
    sheet.show();
    QList<RouterConnection> added;
    // Twelve names of some length, numbered 01 to 12, are more than the strip can show, which
    // forces it to shorten the list.
    for (int number = 1; number <= 12; ++number) {
        RouterConnection entry =
            device(QStringLiteral("HyperDeck Transport %1").arg(number, 2, 10, QLatin1Char('0')),
                   V::blackmagicHyperDeck, QStringLiteral("10.0.0.%1").arg(number), 9993);
        // Devices 3 to 12 carry a hardware ID and the first two do not. Those two are the
        // unconfirmed ones counted in the strip and in the tooltip.
        if (number > 2)
            entry.hardwareID = QStringLiteral("hyperdeck-uid:%1").arg(number);
        store->add(entry);
        added << entry;
    }
    sheet.flow().record(added, AddDeviceFlow::Origin::door);
    QApplication::processEvents();
    // Delivers the layout requests still waiting, so the strip has its final width before its text
    // and height are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto *editor = sheet.findChild<RouterEditor *>();
    ASSERT_TRUE(editor);
    // The cast is unchecked, so ledger must go on returning a WrapLabel.
    auto *ledger = static_cast<WrapLabel *>(editor->ledger());
    ASSERT_TRUE(ledger->isVisible());
    const QString shown = ledger->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("12 added · HyperDeck Transport 01"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("… · 2 unconfirmed"))) << shown.toStdString();
    // The height the text needs at the strip's width may exceed the height it has by one pixel at
    // most; anything more would cut off the last line.
    EXPECT_LE(ledger->heightForWidth(ledger->width()), ledger->height() + 1)
        << "\"" << shown.toStdString() << "\" is cut at its foot";
    // What the strip leaves out is still in its tooltip, which carries the rules' text for all
    // twelve devices and the two unconfirmed.
    EXPECT_EQ(ledger->toolTip().toStdString(), EditorRules::ledgerText(added, 2).toStdString());
}

// The header's hardware line: the model the device reports, shown as soon as a stored device
// connects while its editor is open, and the address without the spaces around it.
TEST_F(EditorForm, TheHardwareLineFollowsTheDevice)
{
    // The drivers are registered before the store is asked for a controller, because the simulator
    // has to connect for real in this test.
    DriverRegistry::registerAll();
    const RouterConnection simulated = saved(QStringLiteral("Sim"), V::simulator);
    auto editor = editorFor(EditorTarget{EditorTarget::Existing{simulated}});
    // Finds a part of the header by its object name at each call, so no pointer is held across a
    // refresh that might replace the label.
    const auto part = [&](const char *name) { return editor->findChild<QLabel *>(QLatin1String(name)); };
    ASSERT_TRUE(part("hardwareModel") && part("hardwareNone"));
    EXPECT_TRUE(part("hardwareNone")->isVisible());
    EXPECT_EQ(part("hardwareNone")->text(), QStringLiteral("Never connected"));

    store->controller(simulated)->connect();
    // Each turn moves the fake clock on by 1000 and lets the events run, as the simulator answers
    // in its own time. The loop stops once a model is reported, or after five turns, so a silent
    // device fails the assertion below instead of hanging the test.
    for (int turn = 0; turn < 5 && store->controller(simulated)->state().model.isEmpty(); ++turn) {
        clock.advance(1000);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const QString reported = store->controller(simulated)->state().model;
    ASSERT_FALSE(reported.isEmpty());
    // The form was not reopened or refreshed by hand, so the label can only have changed by
    // following the controller's state.
    EXPECT_EQ(part("hardwareModel")->text(), reported);
    EXPECT_TRUE(part("hardwareModel")->isVisible());
    EXPECT_FALSE(part("hardwareNone")->isVisible());
    EXPECT_FALSE(part("hardwareDot")->isVisible());

    // A simulator has no address to show, whatever was typed for a real device.
    editor->model()->setHost(QStringLiteral("  10.0.0.5\t"));
    QApplication::processEvents();
    EXPECT_FALSE(part("hardwareAddress")->isVisible());
    // The connection is closed, and its events are run, while the editor and the fake services
    // still exist.
    store->controller(simulated)->disconnect();
    QApplication::processEvents();
}

// The header follows the simulator switch: the address typed for the real device, without the
// spaces around it, shows only while the form is for a real device.
TEST_F(EditorForm, TheHeaderFollowsTheSimulatorSwitch)
{
    const RouterConnection hub =
        saved(QStringLiteral("Hub"), V::blackmagicVideohub, QStringLiteral("  127.0.0.\t"));
    auto editor = editorFor(EditorTarget{EditorTarget::Existing{hub}});
    // A replaced label may still be waiting for deletion and would be found by the same name. The
    // deferred deletions are sent first, so that the label in use is the one returned.
    const auto address = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor->findChild<QLabel *>(QStringLiteral("hardwareAddress"));
    };
    ASSERT_TRUE(address());
    EXPECT_TRUE(address()->isVisible());
    // Only the surrounding spaces and the tab are taken off; the address is shown as far as it
    // goes, although it is not complete.
    EXPECT_EQ(address()->text(), QStringLiteral("127.0.0."));
    editor->model()->setSimulator(true);
    QApplication::processEvents();
    EXPECT_FALSE(address()->isVisible());
    EXPECT_TRUE(editor->findChild<QLabel *>(QStringLiteral("hardwareNone"))->isVisible());
    editor->model()->setSimulator(false);
    QApplication::processEvents();
    // The address comes back without being typed again, so the draft keeps it while the simulator
    // is on.
    EXPECT_TRUE(address()->isVisible());
}

// The colour row: each swatch a button with its own name and tooltip, the choice ringed and
// reported as checked, the custom swatch opening a slider that stays once opened.
// The hue slider fades in as a custom hue is stored and fades out before it goes.
TEST(AccentSwatchRow, TheHueSliderFadesInAndOut)
{
    AccentSwatches row;
    row.resize(460, 120);
    row.show();
    QApplication::processEvents();
    // The fade runs on the slider's parent, so visibility and graphics effect are checked on that
    // block and not on the slider.
    QWidget *block = row.slider()->parentWidget();
    EXPECT_FALSE(block->isVisibleTo(&row));
    // Jumps the running fade to its end instead of waiting for it. The assertion inside returns
    // from the lambda only, so the test goes on after a failure there.
    const auto finish = [&] {
        QVariantAnimation *fade = VTFade::running(block);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->duration(), VTFade::durationMs);
        fade->setCurrentTime(fade->duration());
    };
    // The hue matches no preset, so the block shows at once and fades from 0 to 1.
    row.setSelection(0.45);
    ASSERT_TRUE(block->isVisibleTo(&row));
    ASSERT_NE(VTFade::running(block), nullptr);
    EXPECT_DOUBLE_EQ(VTFade::running(block)->endValue().toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(VTFade::running(block)->startValue().toDouble(), 0.0);
    finish();
    // A graphics effect left in place would make the block go on being painted through it after
    // the fade has ended.
    EXPECT_EQ(block->graphicsEffect(), nullptr) << "no effect is kept once it has faded in";
    row.setSelection(std::nullopt);
    EXPECT_TRUE(block->isVisibleTo(&row)) << "it fades out before it goes";
    ASSERT_NE(VTFade::running(block), nullptr);
    EXPECT_DOUBLE_EQ(VTFade::running(block)->endValue().toDouble(), 0.0);
    finish();
    EXPECT_FALSE(block->isVisibleTo(&row));
}

// Walks the row from its names and tooltips through stored hues to clicks, keys and the slider.
// The steps build on one another: the hue and the open slider left by one are the start of the
// next.
TEST(AccentSwatchRow, SwatchesNameRingAndChooseHues)
{
    AccentSwatches row;
    row.resize(460, 120);
    row.show();
    QApplication::processEvents();
    const QList<QAbstractButton *> &swatches = row.swatches();
    // Ten cells: the default colour first, eight preset hues, and the custom colour last.
    ASSERT_EQ(swatches.size(), 10);
    QStringList names;
    for (QAbstractButton *swatch : swatches)
        names.append(swatch->accessibleName());
    // The names give the hue in degrees, that is the stored fraction times 360: the preset 0.5 is
    // named Hue 180°.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Default colour for this device type"), QStringLiteral("Hue 209°"),
                           QStringLiteral("Hue 281°"), QStringLiteral("Hue 331°"), QStringLiteral("Hue 0°"),
                           QStringLiteral("Hue 29°"), QStringLiteral("Hue 47°"), QStringLiteral("Hue 119°"),
                           QStringLiteral("Hue 180°"), QStringLiteral("Custom colour")}));
    EXPECT_EQ(swatches.first()->toolTip(), QStringLiteral("Default for this device type"));
    EXPECT_EQ(swatches.last()->toolTip(), QStringLiteral("Any colour"));
    EXPECT_TRUE(swatches[1]->toolTip().isEmpty());
    // Returns every checked cell, so that a second ring or a missing one shows up as well as a
    // wrong one.
    const auto checked = [&] {
        QList<int> cells;
        for (int cell = 0; cell < swatches.size(); ++cell) {
            if (swatches[cell]->isChecked())
                cells.append(cell);
        }
        return cells;
    };

    // A stored hue, the cells it checks and whether it opens the slider. 0.5 is the 180° preset in
    // cell 8. 0.50005 is not equal to it, so no cell is checked, yet it is too close to count as
    // custom and the slider stays shut. 0.45 is far from all presets and opens it.
    struct Stored {
        std::optional<double> hue;
        QList<int> checked;
        bool slider;
    };
    // Exact equality picks a preset; within the tolerance of one the hue is neither custom nor shown.
    for (const Stored &c : {Stored{std::nullopt, {0}, false}, Stored{0.5, {8}, false},
                            Stored{0.50005, {}, false}, Stored{0.45, {}, true}}) {
        row.setSelection(c.hue);
        EXPECT_EQ(checked(), c.checked) << c.hue.value_or(-1);
        EXPECT_EQ(row.slider()->isVisibleTo(&row), c.slider) << c.hue.value_or(-1);
    }
    // The last case left 0.45 selected, and 0.45 times 360 is 162.
    EXPECT_EQ(row.caption()->text(), QStringLiteral("Hue 162°"));
    EXPECT_EQ(row.caption()->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::secondaryLabel));

    QList<std::optional<double>> chosen;
    QObject::connect(&row, &AccentSwatches::chosen, [&](std::optional<double> hue) { chosen.append(hue); });
    // Stores a preset hue, 28.8 degrees and so the one named 29°. Setting it from code announces
    // nothing: the count of one below is the key press alone.
    row.setSelection(0.08);
    swatches[0]->setFocus();
    // The key is sent to the custom swatch itself, whatever has the focus. The swatch reports 0.45
    // and stays unchecked, since a custom hue checks no cell.
    QTest::keyClick(swatches.last(), Qt::Key_Space);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.last(), std::optional<double>(0.45));
    EXPECT_FALSE(swatches.last()->isChecked());
    // 0.2 is a custom hue already, so a click on the custom swatch must not replace it with 0.45,
    // and nothing is reported.
    row.setSelection(0.2);
    QTest::mouseClick(swatches.last(), Qt::LeftButton);
    EXPECT_EQ(chosen.size(), 1) << "a custom hue stays as it is";
    QTest::mouseClick(swatches.first(), Qt::LeftButton);
    EXPECT_EQ(chosen.last(), std::nullopt);
    EXPECT_EQ(checked(), QList<int>{0});
    EXPECT_TRUE(row.slider()->isVisibleTo(&row)) << "once opened the slider stays";
    // With the default chosen the caption reads 162° again, which is 0.45, and not the 72° of the
    // 0.2 that was set just before.
    EXPECT_EQ(row.caption()->text(), QStringLiteral("Hue 162°"));
    // The far end of the slider is reported as 1.0 and shown as 360°; it does not wrap round to 0.
    row.slider()->setValue(row.slider()->maximum());
    EXPECT_EQ(chosen.last(), std::optional<double>(1.0));
    EXPECT_EQ(row.caption()->text(), QStringLiteral("Hue 360°"));
}

// A stored port below 1 takes the type's standard port as soon as the form shows, and again when
// a change of transport moves the standard port.
TEST_F(EditorForm, AMissingPortTakesTheStandardOneWhenTheSectionShows)
{
    RouterConnection hub = saved(QStringLiteral("Hub"), V::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    // Only the copy that is opened has no port; the record in the store keeps 9990.
    hub.port = 0;
    auto editor = editorFor(EditorTarget{EditorTarget::Existing{hub}});
    EXPECT_EQ(editor->model()->draft().port, 9990);

    RouterConnection camera = saved(QStringLiteral("Cam"), V::viscaCamera, QStringLiteral("10.0.0.2"), 5678);
    camera.customTransportRaw = QStringLiteral("tcp");
    auto cameraEditor = editorFor(EditorTarget{EditorTarget::Existing{camera}});
    // The port is cleared after the section has been shown, so the repair on showing is over and
    // cannot be what fills it in.
    cameraEditor->model()->setPort(0);
    QApplication::processEvents();
    EXPECT_EQ(cameraEditor->model()->draft().port, 0) << "the standard port did not move";
    // Changing the transport from tcp to udp moves the standard port to 52381, and the missing
    // port takes that number.
    cameraEditor->model()->change([](RouterConnection &d) { d.customTransportRaw = QStringLiteral("udp"); });
    QApplication::processEvents();
    EXPECT_EQ(cameraEditor->model()->draft().port, 52381);
}
