/*
 * Runs the camera panel against VISCA and simulated heads supplied by the CameraPanelRig fixture,
 * acts on it as an operator or assistive technology would, and checks both the widgets and the
 * commands that reach the head. Changes come back through the event loop, so most steps act first
 * and then wait with until() before reading the panel. The plain TEST cases call static parsing
 * and badge functions and need no head. Tests that change the application-wide theme put the light
 * one back at their end, because it is shared by the whole program.
 */
#include "CameraPanelRig.h"

#include "drivers/camera/CameraKeys.h"
#include "ui/camera/CameraHeaderControls.h"
#include "ui/camera/CameraPadCard.h"
#include "ui/camera/CameraPresetDelegate.h"
#include "ui/camera/CameraPresetModel.h"
#include "ui/camera/CameraPresetsCard.h"
#include "ui/camera/CameraWhiteBalanceCard.h"
#include "ui/camera/HeadChips.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"

#include "ui/design/PanelPage.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// mkpath creates missing parent folders and accepts a folder that already exists, so this can be
// called before each image is written. The macro has to expand to a string literal, or
// QStringLiteral won't compile.
QString shots()
{
    const QString folder = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return folder;
}

// Writes one image per scheme: "one-column" becomes camera-one-column-light.png and
// camera-one-column-dark.png. Existing images of the same name are overwritten, so names must
// differ between tests.
void shoot(QWidget *view, const QString &name)
{
    QCoreApplication::processEvents();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ThemeManager::shared().setTheme(scheme == ColorScheme::light ? AppTheme::light : AppTheme::dark);
        // The theme and the application palette are set separately, so both have to change
        // together. Events are then processed so that the widgets have taken the new colours
        // before the grab.
        QApplication::setPalette(SystemColors::palette(scheme));
        QCoreApplication::processEvents();
        view->grab().save(
            shots() +
            QStringLiteral("/camera-%1-%2.png").arg(name, scheme == ColorScheme::light ? "light" : "dark"));
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ColorScheme::light));
}

} // namespace

TEST_F(CameraPanelRig, PresetsRecallThroughTheHeadAndRenamePerHead)
{
    presets = std::make_unique<CameraPresetStore>();
    startVisca();
    CameraPresetsCard *card = view->presetsCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->presetModel()->rowCount(), 10);

    const QRect third = card->visualRect(card->presetModel()->index(2));
    // Row 2 is slot 3, since rows count from zero and slots from one. The click lands inside the
    // row, on the part that recalls and not on its menu.
    QTest::mouseClick(card->viewport(), Qt::LeftButton, {}, third.topLeft() + QPoint(60, 15));
    const QByteArray recall = VISCACommands::frame(1, *VISCACommands::recallPreset(3));
    // Skips the address byte at the front of the frame. The final byte is 02 for slot 3, because
    // presets count from zero on the wire.
    EXPECT_EQ(recall.mid(1, 5), QByteArray::fromHex("01043F0202"));
    ASSERT_TRUE(until([&] { return commands({recall}).size() == 1; }));

    // Slot 2 of head 1 of a two-head rig; head 2's names stay.
    const QUuid record = controller->connection().id;
    const QUuid head2 = CameraFacts::scopeFor(record, 2, 2);
    // Both heads rename the same slot number, head 2 first. A store that ignored the scope would
    // let "Lectern" overwrite "Wide 2", and the first check below would fail. The name inside the
    // passed preset is not the one stored; the second argument is.
    presets->rename({2, QStringLiteral("Two")}, QStringLiteral("Wide 2"), head2, 10);
    const QUuid head1 = CameraFacts::scopeFor(record, 2, 1);
    presets->rename({2, QStringLiteral("x")}, QStringLiteral("Lectern"), head1, 10);
    EXPECT_EQ(presets->presets(head2, 10).at(1).name, QStringLiteral("Wide 2"));
    EXPECT_EQ(presets->presets(head1, 10).at(1).name, QStringLiteral("Lectern"));

    // The alert renames through the store under the panel's own scope and repaints the row.
    view->openRename(card->presetModel()->presets().at(4));
    auto *dialog = view->presenter()->dialog();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>();
    // Selecting everything makes the typed text replace the old name instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Pulpit"));
    // The button is found by its visible text. If that label changes, nothing is clicked and
    // renaming() stays true below.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Save"))
            button->click();
    }
    EXPECT_FALSE(view->renaming());
    EXPECT_EQ(presets->presets(view->facts().presetScope, 10).at(4).name, QStringLiteral("Pulpit"));
    EXPECT_EQ(card->presetModel()->presets().at(4).name, QStringLiteral("Pulpit"));
}

// Assistive technology reaches each slot and, inside it, the "…" as a menu button of its own.
TEST_F(CameraPanelRig, EachSlotAndItsMenuAreElementsOfTheirOwn)
{
    presets = std::make_unique<CameraPresetStore>();
    startVisca();
    CameraPresetsCard *card = view->presetsCard();
    ASSERT_NE(card, nullptr);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Presets");
    ASSERT_EQ(list->childCount(), 10);
    const CameraPreset fourth = card->presetModel()->presets().at(3);
    QAccessibleInterface *slot = list->child(3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->text(QAccessible::Name), QStringLiteral("Preset 4: ") + fourth.name);
    ASSERT_EQ(slot->childCount(), 1);
    QAccessibleInterface *more = slot->child(0);
    EXPECT_EQ(more->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(more->text(QAccessible::Name), QStringLiteral("More actions for preset ") + fourth.name);
    EXPECT_TRUE(slot->rect().contains(more->rect()));
    const QRect cell = card->visualRect(card->presetModel()->index(3));
    // The cell includes the spacing to its right and below, so the gap is trimmed from those two
    // sides before the delegate places the menu button. The top left corner stays where it was.
    const QRect row = cell.adjusted(0, 0, -CameraPresetDelegate::gap, -CameraPresetDelegate::gap);
    const QRect menuRect = CameraPresetDelegate::menuRect(row);
    // Accessible rectangles are in screen coordinates while the delegate works in those of the
    // viewport, so the corner is mapped before the two are compared.
    const QRect menuOnScreen(card->viewport()->mapToGlobal(menuRect.topLeft()), menuRect.size());
    EXPECT_EQ(more->rect(), menuOnScreen);

    // Its press opens the slot's menu; the slot's own press recalls it.
    more->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QMenu *menu = nullptr;
    // An open menu is a window of its own, so it is looked for among the top-level widgets.
    // Visibility is checked too, as a menu that is closed but not yet deleted can still be listed.
    ASSERT_TRUE(until([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *open = qobject_cast<QMenu *>(top); open && open->isVisible())
                menu = open;
        return menu != nullptr;
    }));
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("More actions for preset ") + fourth.name);
    menu->close();
    slot->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const QByteArray recall = VISCACommands::frame(1, *VISCACommands::recallPreset(4));
    ASSERT_TRUE(until([&] { return commands({recall}).size() == 1; }));

    // Disconnected, the slot and its menu are there but cannot be used.
    controller->disconnect();
    ASSERT_TRUE(until([&] { return !controller->isConnected(); }));
    settle();
    // The list is asked for the slot again rather than trusting the pointer from before the
    // disconnect, since accessible interfaces can be replaced when their widget changes.
    slot = QAccessible::queryAccessibleInterface(card)->child(3);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->state().disabled);
    EXPECT_TRUE(slot->child(0)->state().disabled);
    EXPECT_TRUE(slot->child(0)->actionInterface()->actionNames().isEmpty());
}

TEST(CameraPresets, TheActiveSlotIsReadStrictly)
{
    // A leading plus sign is accepted, but a leading space or trailing letter makes the whole text
    // unreadable: "3a" gives no slot, not slot 3.
    const struct {
        const char *text;
        std::optional<qint64> slot;
    } cases[] = {{"3", 3}, {"+3", 3}, {" 3", std::nullopt}, {"3a", std::nullopt}, {"", std::nullopt}};
    for (const auto &one : cases) {
        CameraFacts facts;
        // The empty row leaves the key out altogether, so it stands for a head that has reported
        // no preset.
        if (*one.text)
            facts.reported.insert(QStringLiteral("camera.preset"), QString::fromLatin1(one.text));
        EXPECT_EQ(CameraPresetsCard::activeSlot(facts), one.slot) << one.text;
    }
}

TEST(CameraBadges, TextsNamesAndFills)
{
    using Badges = CameraHeaderControls;
    // Values match by exact case, but the two readers treat unknown text differently. An unknown
    // tally such as "Program" gives no value, while a recording text such as "TRUE" reads as
    // false; recording has no value when its key is missing.
    EXPECT_EQ(Badges::tally({{"camera.tally", "program"}}), CameraState::Tally::program);
    EXPECT_EQ(Badges::tally({{"camera.tally", "Program"}}), std::nullopt);
    EXPECT_EQ(Badges::recording({{"camera.recording", "TRUE"}}), false);
    EXPECT_EQ(Badges::recording({}), std::nullopt);
    EXPECT_EQ(Badges::tallyBadge(CameraState::Tally::program).accessibleName, "Tally: ON AIR");
    EXPECT_EQ(Badges::tallyBadge(CameraState::Tally::off).active, false);
    EXPECT_EQ(Badges::recordBadge(false).accessibleName, "Not recording");
}

TEST_F(CameraPanelRig, BadgesShowTheSimulatedHeadsTallyInBothSchemes)
{
    startSimulated(1);
    // The cast is unchecked and relies on startSimulated() having given the controller a camera
    // driver.
    static_cast<CameraDriver *>(controller->driver())->setSimulatedTally(1, CameraState::Tally::program);
    CameraHeaderControls badges(*controller);
    // The head's connect-time report (off air) shows first; the program tally follows.
    const auto onAir = [&] {
        // The emptiness test comes first because first() must not be called on an empty list, and
        // the wait may poll before any badge exists.
        return !badges.badges().isEmpty() &&
            QAccessible::queryAccessibleInterface(badges.badges().first())->text(QAccessible::Name) ==
            "Tally: ON AIR";
    };
    ASSERT_TRUE(until(onAir));
    QWidget *tally = badges.badges().first();
    // The badges are never shown on screen, so they are given their preferred size by hand before
    // the grab.
    badges.resize(badges.sizeHint());
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ThemeManager::shared().setTheme(scheme == ColorScheme::light ? AppTheme::light : AppTheme::dark);
        QCoreApplication::processEvents();
        const QImage image = tally->grab().toImage();
        const QColor red = SystemColors::value(VTColor::fault, scheme);
        // The light scheme expects the ink form of the fault colour and the dark scheme the colour
        // itself.
        const QColor expected = scheme == ColorScheme::light ? VTColor::ink(red, scheme) : red;
        const QColor probe = image.pixelColor(image.width() / 2, 2);
        // Allows 24 steps either way on a channel, so an expected 200 accepts 176 to 224. Red and
        // green are compared; blue is not.
        EXPECT_NEAR(probe.red(), expected.red(), 24) << int(scheme);
        EXPECT_NEAR(probe.green(), expected.green(), 24) << int(scheme);
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

TEST_F(CameraPanelRig, TabReachesEveryControlWithAName)
{
    startSimulated(3);
    view->activateWindow();
    QWidget *first = view->chips()->chips().first();
    first->setFocus();
    QSet<QString> names;
    QWidget *at = first;
    // The walk normally ends on coming back to the first chip. The limit of 80 stops it if the
    // focus chain never leads there.
    for (int i = 0; i < 80; ++i) {
        const QString name = QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name);
        // A widget without a name can't be identified by it, so the failure prints its class and
        // its parent's class.
        EXPECT_FALSE(name.isEmpty()) << at->metaObject()->className() << " "
                                     << (at->parentWidget() ? at->parentWidget()->metaObject()->className()
                                                            : "");
        names.insert(name);
        at = at->nextInFocusChain();
        // Skips widgets that can't take focus, are hidden within the panel or are disabled. The
        // chain is a ring, so this loop stops at the first chip at the latest, provided that chip
        // can itself take focus. Widgets that take focus by click alone are not skipped and need a
        // name too.
        while (at->focusPolicy() == Qt::NoFocus || !at->isVisibleTo(view.get()) || !at->isEnabled())
            at = at->nextInFocusChain();
        if (at == first)
            break;
    }
    for (const char *expected :
         {"1 Sim rig", "upLeft", "Stop", "TELE", "Auto", "Pan speed", "Presets", "Hue", "Iris up"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected)))
            << expected << " in " << QStringList(names.values()).join(", ").toStdString();
}

TEST_F(CameraPanelRig, ChipsFollowThePublishedSelection)
{
    startVisca(2);
    HeadChips *chips = view->chips();
    ASSERT_NE(chips, nullptr);
    // The argument 2 adds two silent heads to the one that answers, which makes three chips. Chip
    // index 1 is camera 2.
    ASSERT_EQ(chips->chips().size(), 3);
    // The silent heads are drawn unanswered.
    EXPECT_EQ(chips->chips().at(1)->toolTip(), QStringLiteral("Cam 2 didn't answer"));
    static_cast<QAbstractButton *>(chips->chips().at(2))->click();
    // The click only asks for the change. The gate sentence is read once the published facts name
    // camera 3.
    ASSERT_TRUE(until([&] { return view->facts().selectedCamera == 3; }));
    EXPECT_EQ(view->gateLine()->text(), QStringLiteral("Camera 3 didn't answer."));
    shoot(view.get(), QStringLiteral("rig-of-three"));
}

TEST_F(CameraPanelRig, Screenshots)
{
    startSimulated(1);
    shoot(view.get(), QStringLiteral("single-head"));
    EXPECT_FALSE(view->isOneColumn()) << view->paneWidth();
    // Two columns give shading its full 380 and never hold the panel wider than where one column
    // takes over, so a narrow window reaches the one-column layout instead of cutting cards.
    EXPECT_EQ(view->shadingColumn()->width(), 380);
    EXPECT_LT(view->minimumSizeHint().width() - 2 * VTPanelColumn::sidePadding, 820);
    // 700 is below the 820 limit even before the side padding is taken off, so the panel must
    // change to one column.
    view->resize(700, 900);
    ASSERT_TRUE(until([&] { return view->isOneColumn(); }));
    ASSERT_NE(view->panePicker(), nullptr);
    shoot(view.get(), QStringLiteral("one-column"));
    static_cast<QAbstractButton *>(view->panePicker()->segments().at(1))->click();
    EXPECT_EQ(view->pane(), CameraView::Pane::shading);
    shoot(view.get(), QStringLiteral("one-column-shading"));

    RouterConnection plain;
    plain.name = QStringLiteral("Router");
    plain.vendor = RouterVendor::simulator;
    // The view goes before its controller is replaced. Assigning the new controller first would
    // destroy the old one under a panel still built on it.
    view.reset();
    controller = std::make_unique<RouterController>(plain, nullptr, nullptr, nullptr);
    makeView();
    EXPECT_FALSE(view->whiteBalanceCard() == nullptr);
    EXPECT_EQ(view->presetsCard()->presetModel()->rowCount(), 10);
    shoot(view.get(), QStringLiteral("not-a-rig"));
}
