// The settings blocks of the camera controllers, the Sony panel's camera search and the media
// player's unit choice, pressed as the operator presses them and read from what they show.
#include "EditorFixture.h"

#include "core/NetworkInterface.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyDeviceFixture.h"
#include "drivers/devices/DeckLinkBridge.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/StepperRow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using V = RouterVendor;

namespace {

// The capture-card driver as the editor finds it: installed or not, with these units cabled.
class AttachedUnits final : public DeckLinkBridge::Source {
public:
    // Both fields are read afresh at each call, so a test can change them between two openings of
    // the editor.
    bool available = true;
    QList<VTCaptureDevice> attached;

    bool driverAvailable() const override { return available; }
    QList<VTCaptureDevice> devices() const override { return attached; }
};

class ControllerSections : public EditorFixture {
protected:
    // The editor goes first, while what it works with is still in place. The null installs then
    // take away the test's units and network, which would otherwise carry over into later tests in
    // the same process, and the base fixture with its store comes last.
    void TearDown() override
    {
        editor.reset();
        DeckLinkBridge::install(nullptr);
        NetworkInterface::install(nullptr);
        EditorFixture::TearDown();
    }

    // Closes the editor of an earlier call before building the next, so pointers and references
    // taken from the old one are no longer valid. A new target carries nothing but the vendor:
    // other fields set in the record reach the editor only when isNew is false.
    RouterEditor &open(const RouterConnection &record, bool isNew)
    {
        editor.reset();
        const EditorTarget target = isNew ? EditorTarget{EditorTarget::New{record.vendor}}
                                          : EditorTarget{EditorTarget::Existing{record}};
        editor = std::make_unique<RouterEditor>(RouterEditorModel::forTarget(*store, target, nullptr));
        editor->resize(460, 900);
        editor->show();
        // Lets the show and layout events run before a test looks for sections or clicks on them.
        QApplication::processEvents();
        return *editor;
    }

    // Returns the record as the store holds it, not the one passed in, so the editor opens on what
    // was really kept. It relies on the store adding at the end.
    RouterConnection stored(RouterConnection record)
    {
        store->add(record);
        return store->connections().last();
    }

    // Finds a section by the title shown in its header row. The search stays with the row's direct
    // children, so a label nested deeper is not taken for the title. A hidden section counts as
    // absent and gives null, as does a title whose wording differs.
    FormSection *section(const QString &header) const
    {
        for (FormSection *each : editor->sections()) {
            const auto *title = each->headerRow()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
            if (each->isVisibleTo(editor.get()) && title && title->text() == header)
                return each;
        }
        return nullptr;
    }

    // The visible texts of a section's labels.
    static QStringList shownTexts(const FormSection *section)
    {
        QStringList texts;
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            // Visibility is asked relative to the section, so a label counts unless it or
            // something between it and the section is hidden.
            if (label->isVisibleTo(section) && !label->text().isEmpty())
                texts << label->text();
        }
        return texts;
    }

    // Finds the button by its accessible name and clicks it as a mouse would. A disabled button
    // ignores the click, which the tests at the ends of a range depend on. Events are processed
    // afterwards so that the title and the draft can be read at once.
    void press(StepperRow *stepper, bool up)
    {
        for (QToolButton *button : stepper->findChildren<QToolButton *>()) {
            if (button->accessibleName() == (up ? QStringLiteral("Increment") : QStringLiteral("Decrement")))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QApplication::processEvents();
    }

    // Gives false both for a disabled button and for a stepper that has no such button.
    static bool canPress(StepperRow *stepper, bool up)
    {
        for (QToolButton *button : stepper->findChildren<QToolButton *>()) {
            if (button->accessibleName() == (up ? QStringLiteral("Increment") : QStringLiteral("Decrement")))
                return button->isEnabled();
        }
        return false;
    }

    // Refers into the model of the editor now open, so it has to be called again after open.
    const RouterConnection &draft() const { return editor->model()->draft(); }

    std::unique_ptr<RouterEditor> editor;
};

} // namespace

// A Panasonic pad that never had a count shows 12 cameras and asks every 200 ms; each press writes
// the stepper's value into the draft, and the interval stops at 50 and at 2000.
TEST_F(ControllerSections, PanasonicSteppersShowTheirDefaultsAndStopAtTheirEnds)
{
    open(RouterEditorModel::freshRecord(V::panasonicController), true);
    FormSection *controller = section(QStringLiteral("Controller"));
    ASSERT_TRUE(controller);
    const QList<StepperRow *> steppers = controller->findChildren<StepperRow *>();
    // The steppers are told apart by position: the camera count comes first, the interval second.
    ASSERT_EQ(steppers.size(), 2);
    StepperRow *cameras = steppers[0];
    StepperRow *interval = steppers[1];
    EXPECT_EQ(cameras->titleLabel()->text(), QStringLiteral("Cameras on the pad: 12"));
    EXPECT_EQ(interval->titleLabel()->text(), QStringLiteral("Check the panel every 200 ms"));
    // The 12 on show is a default and not a stored value; the draft stays unset until the first
    // press.
    EXPECT_FALSE(draft().controllerCameraCountRaw);

    // The first press counts from the default shown, so 12 goes to 11 although the draft held
    // nothing.
    press(cameras, false);
    EXPECT_EQ(draft().controllerCameraCountRaw, 11);
    EXPECT_EQ(cameras->titleLabel()->text(), QStringLiteral("Cameras on the pad: 11"));
    press(interval, true);
    // One press moves the interval by 50 ms, from the default 200 to 250.
    EXPECT_EQ(draft().controllerPollMillisecondsRaw, 250);
    EXPECT_EQ(interval->titleLabel()->text(), QStringLiteral("Check the panel every 250 ms"));

    // Each end is paired with the direction that would leave the range: down from 50, up from
    // 2000.
    for (const auto &[end, up] : {std::pair{50, false}, std::pair{2000, true}}) {
        SCOPED_TRACE(end);
        RouterConnection pad = RouterEditorModel::freshRecord(V::panasonicController);
        pad.name = QStringLiteral("Pad %1").arg(end);
        pad.host = QStringLiteral("10.0.0.%1").arg(end % 250);
        pad.controllerPollMillisecondsRaw = end;
        // Opened as an existing record, since a new one would lose the interval set here.
        open(stored(pad), false);
        // value(1) gives null when there are fewer than two steppers, which the next line catches;
        // indexing the list would not be defined.
        StepperRow *poll = section(QStringLiteral("Controller"))->findChildren<StepperRow *>().value(1);
        ASSERT_TRUE(poll);
        EXPECT_EQ(poll->titleLabel()->text(), QStringLiteral("Check the panel every %1 ms").arg(end));
        EXPECT_FALSE(canPress(poll, up));
        // Presses the disabled button all the same, to show that the value stays at its end and
        // does not wrap or overshoot.
        press(poll, up);
        EXPECT_EQ(draft().controllerPollMillisecondsRaw, end);
    }
}

// A Canon controller with no interval, or one of 1000 or less, shows 1000 ms and steps to 1250;
// its cameras default to 12; the user name goes into the draft and the password stays in the
// editor until it saves.
TEST_F(ControllerSections, CanonSteppersAndLoginReadAndWriteTheDraft)
{
    // Covers no interval, one below the lowest and one exactly on it; all three have to look the
    // same.
    for (const std::optional<int> kept :
         {std::optional<int>(), std::optional<int>(800), std::optional<int>(1000)}) {
        SCOPED_TRACE(kept.value_or(-1));
        RouterConnection canon = RouterEditorModel::freshRecord(V::canonController);
        canon.name = QStringLiteral("Canon %1").arg(kept.value_or(0));
        canon.host = QStringLiteral("10.0.1.%1").arg(kept.value_or(0) % 250 + 1);
        canon.controllerPollMillisecondsRaw = kept;
        open(stored(canon), false);
        FormSection *controller = section(QStringLiteral("Controller"));
        ASSERT_TRUE(controller);
        const QList<StepperRow *> steppers = controller->findChildren<StepperRow *>();
        ASSERT_EQ(steppers.size(), 2);
        EXPECT_EQ(steppers[0]->titleLabel()->text(), QStringLiteral("Cameras on the pad: 12"));
        EXPECT_EQ(steppers[1]->titleLabel()->text(), QStringLiteral("Check the panel every 1000 ms"));
        // 1000 is the bottom of the range, so there is no step down, even for the record that
        // holds 800.
        EXPECT_FALSE(canPress(steppers[1], false));
        // The step of 250 counts from the value shown, not from the stored one: a record with 800
        // goes to 1250 and not to 1050.
        press(steppers[1], true);
        EXPECT_EQ(draft().controllerPollMillisecondsRaw, 1250);
        EXPECT_EQ(steppers[1]->titleLabel()->text(), QStringLiteral("Check the panel every 1250 ms"));
    }

    // The editor from the loop's last round is still open, and the rest of the test works on it.
    FormSection *controller = section(QStringLiteral("Controller"));
    // The footer has to be among the visible texts; its wording alone would also match while it is
    // hidden.
    EXPECT_TRUE(shownTexts(controller).contains(controller->footerLabel()->text()));
    EXPECT_TRUE(controller->footerLabel()->text().startsWith(
        QStringLiteral("On the RC-IP1000, set SYSTEM › Network › Application Control to HTTP/HTTPS")));
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    // The fields are found by their accessible names, so this also checks that a screen reader can
    // tell them apart.
    for (QLineEdit *field : controller->findChildren<QLineEdit *>()) {
        if (field->accessibleName() == QStringLiteral("User name"))
            user = field;
        if (field->accessibleName() == QStringLiteral("Password"))
            password = field;
    }
    ASSERT_TRUE(user && password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(user, QStringLiteral("admin"));
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    QApplication::processEvents();
    EXPECT_EQ(draft().controllerUsername, QStringLiteral("admin"));
    // The typed password is read from the editor's view, unlike the user name, which is read from
    // the draft.
    EXPECT_EQ(editor->model()->view().canonPassword, QStringLiteral("s3cret"));
}

// The media player's section says why there is nothing to choose, and otherwise offers the first
// free unit and each one cabled; a choice names the unit in the draft. The units are looked for
// again each time the section is shown.
TEST_F(ControllerSections, TheMediaPlayerSectionOffersTheUnitsCabledNow)
{
    AttachedUnits units;
    DeckLinkBridge::install(&units);
    const auto playerSection = [this] { return section(QStringLiteral("Thunderbolt")); };
    // Null stands for a missing box as well as a hidden one, as the operator sees no difference.
    // The section is looked up on each call because every open builds a new editor.
    const auto picker = [&] {
        QComboBox *found = playerSection()->findChild<QComboBox *>();
        return found && found->isVisibleTo(playerSection()) ? found : nullptr;
    };

    // A missing driver and a missing unit have separate messages, so the two cases are tried one
    // after the other.
    units.available = false;
    open(RouterEditorModel::freshRecord(V::blackmagicMediaPlayer), true);
    ASSERT_TRUE(playerSection());
    EXPECT_TRUE(
        shownTexts(playerSection())
            .contains(QStringLiteral("Blackmagic Desktop Video isn't installed on this computer, so no Media "
                                     "Player 10G can be seen.")));
    EXPECT_FALSE(picker());

    units.available = true;
    // The units are looked for when the section is shown, so the editor is opened again after each
    // change to them.
    open(RouterEditorModel::freshRecord(V::blackmagicMediaPlayer), true);
    EXPECT_TRUE(shownTexts(playerSection())
                    .contains(QStringLiteral("No Media Player 10G is cabled to this computer right now.")));
    EXPECT_FALSE(picker());

    // Three devices are cabled but only the two whose model is "Media Player 10G" are offered.
    // Those two share the name "Player", so the ID after the dot is what tells them apart in the
    // list.
    units.attached = {{.persistentID = QStringLiteral("A1"),
                       .displayName = QStringLiteral("Player"),
                       .modelName = QStringLiteral("Media Player 10G")},
                      {.persistentID = QStringLiteral("C3"),
                       .displayName = QStringLiteral("Card"),
                       .modelName = QStringLiteral("DeckLink Duo 2")},
                      {.persistentID = QStringLiteral("B2"),
                       .displayName = QStringLiteral("Player"),
                       .modelName = QStringLiteral("Media Player 10G")}};
    open(RouterEditorModel::freshRecord(V::blackmagicMediaPlayer), true);
    QComboBox *choice = picker();
    ASSERT_TRUE(choice);
    QStringList offered;
    for (int i = 0; i < choice->count(); ++i)
        offered << choice->itemText(i);
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("The first one free"), QStringLiteral("Player · A1"),
                           QStringLiteral("Player · B2")}));
    // A fresh record names no unit, which shows as the first entry.
    EXPECT_EQ(choice->currentText(), QStringLiteral("The first one free"));
    EXPECT_TRUE(playerSection()->footerLabel()->text().contains(
        QStringLiteral("The row binds itself to the first Media Player 10G that appears")));
    // Chooses through the open list with the keyboard, as an operator would; setting the index
    // from code would not prove that a choice is taken. From row 0, two steps down reach row 2,
    // "Player · B2".
    choice->showPopup();
    QTest::keyClick(choice->view(), Qt::Key_Down);
    QTest::keyClick(choice->view(), Qt::Key_Down);
    QTest::keyClick(choice->view(), Qt::Key_Return);
    QApplication::processEvents();
    // The unit's persistent ID is kept in the draft's host, the field that holds an address for
    // networked devices.
    EXPECT_EQ(draft().host, QStringLiteral("B2"));
    // Redraws from the draft, so the choice has to survive a round trip through it and not just
    // remain in the box.
    editor->refreshNow();
    EXPECT_EQ(picker()->currentText(), QStringLiteral("Player · B2"));
    // Saving an image does not create its directory, so that is done first. The macro has to be a
    // string literal, as the next statement joins it to the file name at compile time.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    EXPECT_TRUE(
        playerSection()->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-media-player.png")));
}

// The Sony panel's search for cameras sweeps the panel's subnet: the button reads "Stop" with the
// progress while it runs, each camera that answers gets a row, and "Use" puts it into a stand-in
// row with the number its name says, after which its row says it is listed.
TEST_F(ControllerSections, TheCameraSearchListsWhatAnswersAndUsesOne)
{
    // The mask leaves three host bits, so the block has eight addresses with last parts 80 to 87.
    // Without the network and broadcast addresses six remain, 81 to 86, and the sweep's progress
    // counts five of them. The camera at 85 and the panel at 83 both lie inside.
    const QList<NetworkInterface> lan{NetworkInterface{.name = QStringLiteral("lo-test"),
                                                       .address = QStringLiteral("127.0.0.82"),
                                                       .netmask = QStringLiteral("255.255.255.248"),
                                                       .broadcast = QStringLiteral("127.0.0.87")}};
    NetworkInterface::install(&lan);
    // On the devices' fixed port, where the editor's search asks: the program takes turns on it.
    SonyDeviceFixture camera(QStringLiteral("127.0.0.85"), SonyControllerDiscovery::port,
                             SonyDeviceFixture::fields({"MODEL:BRC-X400", "NAME:CAM5"}));
    // The port is fixed, so binding fails while another program holds it; the test then stops here
    // and not later with an empty search.
    ASSERT_TRUE(camera.isBound());
    RouterConnection panel = RouterEditorModel::freshRecord(V::sonyController);
    panel.name = QStringLiteral("Desk");
    panel.host = QStringLiteral("127.0.0.83");
    // The panel is opened as a stored record because its host decides which subnet is swept, and a
    // new target would not carry it.
    open(stored(panel), false);
    FormSection *search = section(QStringLiteral("Cameras on the network"));
    ASSERT_TRUE(search);
    QToolButton *find = nullptr;
    // The button is picked by its resting text and the pointer kept, since the same button reads
    // "Stop" during a sweep.
    for (QToolButton *button : search->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("Find cameras"))
            find = button;
    }
    ASSERT_TRUE(find);
    ASSERT_TRUE(find->isVisibleTo(search));
    // Gives the progress line, or an empty string while no sweep runs.
    const auto progress = [&] {
        for (const QString &text : shownTexts(search)) {
            if (text.startsWith(u"asked "))
                return text;
        }
        return QString();
    };
    EXPECT_EQ(progress(), QString());

    // Stopped at once: the button reads "Find cameras" again.
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_EQ(find->text(), QStringLiteral("Stop"));
    // How many have been asked by now depends on timing, so only the total and the network's name
    // are compared.
    EXPECT_TRUE(progress().endsWith(QStringLiteral(" of 5 on lo-test"))) << progress().toStdString();
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_EQ(find->text(), QStringLiteral("Find cameras"));
    EXPECT_EQ(progress(), QString());

    QTest::mouseClick(find, Qt::LeftButton);
    // The sweep uses real sockets and real time. The button returning to its resting text marks
    // the end, with ten seconds as the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->text() == QStringLiteral("Find cameras"); }, 10000));
    QApplication::processEvents();
    // The row's text joins the camera's name, model and address.
    const QString summary = QStringLiteral("CAM5 · BRC-X400 · 127.0.0.85");
    EXPECT_TRUE(shownTexts(search).contains(summary)) << shownTexts(search).join(u'|').toStdString();
    // Found by its own words: another program's camera on this computer may answer the sweep too.
    QPushButton *use = nullptr;
    for (QPushButton *button : search->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Use %1 as a camera").arg(summary))
            use = button;
    }
    ASSERT_TRUE(use);
    EXPECT_EQ(use->text(), QStringLiteral("Use"));
    ASSERT_TRUE(use->isVisibleTo(search));
    QTest::mouseClick(use, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(draft().sonyProxyRoutes.size(), 1);
    EXPECT_EQ(draft().sonyProxyRoutes.first().cameraHost, QStringLiteral("127.0.0.85"));
    // The 5 is read from the name "CAM5", not from the camera's position in the list.
    EXPECT_EQ(draft().sonyProxyRoutes.first().camera, 5);
    editor->refreshNow();
    QStringList rowTexts;
    // Looks only at the row this button sits in, so rows of other cameras that answered do not
    // matter.
    for (const QLabel *label : use->parentWidget()->findChildren<QLabel *>()) {
        if (label->isVisibleTo(search))
            rowTexts << label->text();
    }
    EXPECT_EQ(rowTexts, (QStringList{summary, QStringLiteral("already listed above")}));
    // The button is hidden once its camera is listed, so the same camera cannot be added from this
    // row a second time.
    EXPECT_FALSE(use->isVisibleTo(search));
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    EXPECT_TRUE(search->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-camera-search.png")));
}
