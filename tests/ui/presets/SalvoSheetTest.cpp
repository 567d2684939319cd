// The preset sheet and its rows on a simulated router.
#include "PresetFixture.h"

#include "ui/design/SheetPresenter.h"
#include "ui/design/SystemColor.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/SalvoRowDelegate.h"
#include "ui/presets/SalvoRowText.h"
#include "ui/presets/SalvoSheet.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>

namespace {

using Kind = SalvoListModel::Kind;

// Opens the sheet on a shown window of fixed size. Declare the router first, so that it outlives
// the window and the sheet working on it.
struct Sheet {
    explicit Sheet(PresetRouter &router)
    {
        window.resize(900, 700);
        window.show();
        sheet = new SalvoSheet(*router, &window);
        sheet->open();
        // Lets the layout happen, since the tests click at positions read from the list's rows.
        QApplication::processEvents();
    }
    QWidget window;
    SalvoSheet *sheet;
};

// Turns the model into one line per entry, so a test can compare groups, presets and buttons in a
// single list. Headers get a "# " prefix, which lets a test filter for them alone.
QStringList shape(const SalvoListModel &model)
{
    QStringList lines;
    for (const SalvoListModel::Entry &entry : model.entries()) {
        switch (entry.kind) {
        case Kind::header:
            lines << QStringLiteral("# ") + entry.text;
            break;
        case Kind::row:
            lines << entry.salvo->name;
            break;
        case Kind::empty:
            lines << entry.text;
            break;
        case Kind::saveButton:
            lines << QStringLiteral("[Save Current Routing]");
            break;
        case Kind::newButton:
            lines << QStringLiteral("[New Preset…]");
            break;
        // Left out of the list; quietInks looks at the footers instead.
        case Kind::footer:
            break;
        }
    }
    return lines;
}

// The inks of the sheet's quiet lines (footers and empty-group lines), each as the strongest
// alpha its text paints onto a clear image, by kind.
QList<std::pair<Kind, int>> quietInks(SalvoSheet &sheet)
{
    QList<std::pair<Kind, int>> inks;
    for (int row = 0; row < sheet.model().rowCount(); ++row) {
        const Kind kind = sheet.model().entries()[row].kind;
        if (kind != Kind::footer && kind != Kind::empty)
            continue;
        // A fresh option carries no selected or hovered state, so the line is painted in its
        // resting colour.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 600, 26);
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        // On a clear image the alpha of a pixel comes from the ink alone, with no background mixed
        // in.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        sheet.list()->itemDelegate()->paint(&painter, option, sheet.model().index(row, 0));
        // Painting has to end before the pixels are read.
        painter.end();
        // The edges of letters are smoothed and so weaker than the ink. The highest alpha, from 0
        // to 255, comes from a pixel the text covers fully.
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        inks.append({kind, strongest});
    }
    return inks;
}

// The result is in the viewport's coordinates, so send the mouse events to the list's viewport and
// not to the list itself.
QPoint rowPoint(SalvoSheet &sheet, int row, const std::function<QPoint(const QRect &)> &where)
{
    return where(sheet.list()->visualRect(sheet.model().index(row)));
}

// Opens the row's context menu, chooses Rename…, types into the prompt's field and presses Save.
void renameThroughPrompt(SalvoSheet &sheet, int row, const QString &typed)
{
    // Emits the signal directly in place of a right click, with the position in viewport
    // coordinates.
    Q_EMIT sheet.list()->customContextMenuRequested(
        rowPoint(sheet, row, [](const QRect &r) { return r.center(); }));
    // Menus from earlier calls may still be children of the list; the last one is the one just
    // opened.
    const QList<QMenu *> menus = sheet.list()->findChildren<QMenu *>();
    // An ASSERT leaves only this helper. The calling test goes on, so it must check the outcome
    // itself.
    ASSERT_FALSE(menus.isEmpty());
    QMenu *menu = menus.last();
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Rename…"))
            action->trigger();
    }
    // Triggering an action from code does not close the menu as a click would.
    menu->close();
    QDialog *prompt = sheet.prompts().dialog();
    ASSERT_NE(prompt, nullptr);
    auto *field = prompt->findChild<QLineEdit *>(QStringLiteral("nameField"));
    ASSERT_NE(field, nullptr);
    // Selects the current name so that typing replaces it and does not add to it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    for (QPushButton *button : prompt->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Save"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

} // namespace

TEST(SalvoSheet, HeightsAndRowText)
{
    // Going from 380 to 500 adds 60 to the height and from 500 to 800 adds 140, so the sheet does
    // not grow evenly with the argument.
    EXPECT_EQ(SalvoSheet::sheetHeight(380), 360);
    EXPECT_EQ(SalvoSheet::sheetHeight(500), 420);
    EXPECT_EQ(SalvoSheet::sheetHeight(800), 560);

    // Sixteen ports a side, because thirteen changes are needed to overflow the change list.
    PresetRouter router(16, 16);
    RouterController &c = *router;
    QList<Route> routes;
    // Every route asks for the source after the current one, so all thirteen are real changes.
    for (int d = 0; d < 13; ++d)
        routes.append(Route{0, d, (*c.state().source(d, 0) + 1) % 16});
    c.toggleLock(15);
    router.settle();
    // Two levels of the locked destination 15 and one destination that does not exist bring the
    // total to 16 routes.
    routes.append(Route{0, 15, 0});
    routes.append(Route{1, 15, 3});
    routes.append(Route{0, 99, 0});
    // Saved 300 seconds before the fake clock's present, which reads as exactly 5 minutes because
    // that clock stands still between settles.
    const Salvo salvo{QUuid::createUuid(), QStringLiteral("Big"), routes, Clock::now().addSecs(-300),
                      std::nullopt};
    const SalvoDiff diff = c.diff(salvo);
    const QList<SalvoRowText::Line> status = SalvoRowText::statusLine(c, salvo, diff, Clock::now());
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status[0].text, QStringLiteral("13 changes"));
    EXPECT_EQ(status[1].text, QStringLiteral("1"));
    EXPECT_EQ(status[2].text, QStringLiteral("· 5 minutes ago"));
    const QList<SalvoRowText::Line> lines = SalvoRowText::expansion(c, salvo, diff);
    // Twelve changes, "+1 more" for the thirteenth, one line for the locked destination and one
    // for the route that does not fit: 12 + 1 + 1 + 1 = 15. The two routes to destination 15 share
    // a line.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[12].text, QStringLiteral("+1 more"));
    EXPECT_TRUE(
        lines[0].text.startsWith(c.levelName(0) + QLatin1Char(' ') + c.state().destinations[0].label));
    EXPECT_TRUE(lines[0].text.contains(QStringLiteral(" was ")));
    // The change line's pieces: level and what was there in the secondary colour, the arrow a
    // symbol, the new source semibold.
    using SalvoRowText::Tone;
    // The line's text is the whole sentence, while its parts carry the styling. The arrow part has
    // a symbol and no text.
    const QList<SalvoRowText::Line> &parts = lines[0].parts;
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0].tone, Tone::secondary);
    EXPECT_EQ(parts[1].tone, Tone::change);
    EXPECT_EQ(parts[2].symbol, QStringLiteral("arrow.left"));
    EXPECT_TRUE(parts[2].text.isEmpty());
    EXPECT_TRUE(parts[3].strong);
    EXPECT_EQ(parts[3].tone, Tone::change);
    EXPECT_TRUE(parts[4].text.startsWith(QStringLiteral("was ")));
    EXPECT_EQ(parts[4].tone, Tone::secondary);
    EXPECT_EQ(lines[13].text, c.state().destinations[15].label + QStringLiteral(" — locked, will skip"));
    EXPECT_EQ(lines[14].text, QStringLiteral("1 route won't fit this router and will be ignored."));

    c.disconnect();
    router.settle(0);
    // The same diff is passed in, yet offline the line gives up comparing and counts every saved
    // route, the locked and unfitting ones included.
    EXPECT_EQ(SalvoRowText::statusLine(c, salvo, diff, Clock::now())[0].text, QStringLiteral("16 routes"));
}

TEST(SalvoSheet, GroupsFollowBrowseAndTheController)
{
    PresetRouter router;
    Sheet view(router);
    SalvoSheet &sheet = *view.sheet;
    // With no panels there is only one scope to show, so the picker has no use.
    EXPECT_FALSE(sheet.showPicker()->isVisibleTo(&sheet));
    EXPECT_EQ(
        shape(sheet.model()),
        (QStringList{QStringLiteral("# Full Router"), QStringLiteral("No presets for “Full Router” yet"),
                     QStringLiteral("[Save Current Routing]")}));

    router->saveSalvo(QStringLiteral("Wide"), std::nullopt);
    router->saveSalvo(QStringLiteral("Tight"), std::nullopt);
    const SubPanel stage = router.addPanel(QStringLiteral("Stage"), {0, 1});
    router.addPanel(QStringLiteral("Booth"), {2});
    router->setActivePanelID(stage.id);
    router.settle(0);
    EXPECT_TRUE(sheet.showPicker()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.showPicker()->itemText(0), QStringLiteral("Stage (active)"));
    // The active panel's group comes first and holds the save button. The full router's group
    // follows with its two presets and offers New Preset… in its place.
    EXPECT_EQ(
        shape(sheet.model()),
        (QStringList{QStringLiteral("# Stage"), QStringLiteral("No presets for “Stage” yet"),
                     QStringLiteral("[Save Current Routing]"), QStringLiteral("# Full Router"),
                     QStringLiteral("Wide"), QStringLiteral("Tight"), QStringLiteral("[New Preset…]")}));

    sheet.setBrowse({SalvoSheet::Browse::Kind::everything, {}});
    // Footers and empty-group lines are quiet text for reading, in the secondary colour.
    const int secondary = SystemColors::current(SystemColor::secondaryLabel).alpha();
    const QList<std::pair<Kind, int>> inks = quietInks(sheet);
    // One footer for each of the three groups: Full Router, Stage and Booth.
    EXPECT_EQ(
        std::count_if(inks.begin(), inks.end(), [](const auto &ink) { return ink.first == Kind::footer; }),
        3);
    // A leeway of 3 steps out of 255 allows for rounding when the text is blended.
    for (const auto &[kind, alpha] : inks)
        EXPECT_NEAR(alpha, secondary, 3) << (kind == Kind::footer ? "footer" : "empty line");
    // Browsing everything puts the full router first, although Stage is still the active panel.
    EXPECT_EQ(
        shape(sheet.model()).filter(QStringLiteral("# ")),
        (QStringList{QStringLiteral("# Full Router"), QStringLiteral("# Stage"), QStringLiteral("# Booth")}));
    // Three groups are shown, but saving the current routing is offered in only one of them.
    EXPECT_EQ(shape(sheet.model()).count(QStringLiteral("[Save Current Routing]")), 1);

    // A copy, so it stays usable after deletePanel below changes the controller's list.
    const SubPanel booth = router->panels()[1];
    sheet.setBrowse({SalvoSheet::Browse::Kind::panel, booth.id});
    // A new preset is drafted for the panel being browsed, Booth, and not for the active one,
    // Stage.
    sheet.beginNew();
    EXPECT_EQ(sheet.draftScope(), booth.id);
    sheet.prompts().clear();
    // The browsed panel disappears under the open sheet, which must not keep showing its group and
    // starts again with the full router.
    router->deletePanel(booth);
    router.settle(0);
    EXPECT_EQ(shape(sheet.model()).first(), QStringLiteral("# Full Router"));
}

// A preset that fires destinations its panel no longer holds says so on a line that wraps in a
// narrow sheet instead of being cut.
TEST(SalvoSheet, TheOffPanelWarningWrapsInANarrowRow)
{
    PresetRouter router;
    const SubPanel stage = router.addPanel(QStringLiteral("Stage"), {0});
    router.settle(0);
    QList<Route> routes;
    // Destinations 0, 1 and 2, of which the panel holds only 0; the other two make up the count in
    // the warning.
    for (int d = 0; d < 3; ++d)
        routes.append(Route{0, d, (*router->state().source(d, 0) + 1) % 8});
    const Salvo salvo{QUuid::createUuid(), QStringLiteral("Wide"), routes, Clock::now(), stage.id};
    const QList<SalvoRowText::Line> lines = SalvoRowText::expansion(*router, salvo, router->diff(salvo));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().text, QStringLiteral("2 destinations no longer on this panel — still fires."));
    // Only the warning may wrap. The change line above it keeps to one line.
    EXPECT_TRUE(lines.last().wraps);
    EXPECT_FALSE(lines.first().wraps);

    // A preset saved over three destinations of a panel that now holds one of them.
    SubPanel grown = stage;
    // The copy keeps the id of Stage, so saving it changes that panel and adds no second one. The
    // preset is then saved over three destinations, and saving the untouched original shrinks the
    // panel back to one.
    grown.destinationIndices = {0, 1, 2};
    grown.sourceIndices = {0, 1, 2};
    router->savePanel(grown);
    router.settle(0);
    router->saveSalvo(QStringLiteral("Wide"), stage.id);
    router->savePanel(stage);
    router.settle(0);
    Sheet view(router);
    SalvoSheet &sheet = *view.sheet;
    router->setActivePanelID(stage.id);
    router.settle(0);
    QModelIndex row;
    for (int i = 0; i < sheet.model().rowCount(); ++i)
        if (sheet.model().index(i, 0).data(Qt::DisplayRole).toString().startsWith(u"Wide"))
            row = sheet.model().index(i, 0);
    ASSERT_TRUE(row.isValid());
    const Salvo *saved = nullptr;
    for (const Salvo &each : router->salvos())
        if (each.name == u"Wide")
            saved = &each;
    ASSERT_NE(saved, nullptr);
    // The row must be open before it is measured, since the warning is part of its change list.
    sheet.toggleExpansion(*saved);
    QStyleOptionViewItem option;
    // The same row is measured at two widths and the heights are compared with each other, so the
    // test does not depend on the font's size.
    option.rect = QRect(0, 0, 900, 40);
    const int wide = sheet.list()->itemDelegate()->sizeHint(option, row).height();
    option.rect = QRect(0, 0, 220, 40);
    EXPECT_GT(sheet.list()->itemDelegate()->sizeHint(option, row).height(), wide);
}

// A preset row's Update and Fire buttons, found and pressed as assistive technology does.
TEST(SalvoSheet, RowButtonsAreElementsNamedForThePreset)
{
    PresetRouter router;
    // Wide is saved before the take and Tight after it, so Wide differs from the routing at
    // destination 0 and Tight matches it.
    router->saveSalvo(QStringLiteral("Wide"), std::nullopt);
    router->take((*router->state().source(0, 0) + 1) % 8, 0);
    // Gives the simulator time to answer, so that Tight is saved from the new routing.
    router.settle();
    router->saveSalvo(QStringLiteral("Tight"), std::nullopt);
    router.settle(0);
    Sheet view(router);
    SalvoSheet &sheet = *view.sheet;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sheet.list());
    // Presets are stored in the order they were saved: a name other than "Tight" picks index 0,
    // Wide. The row is looked up again on each call, as the list changes between the steps.
    const auto row = [&](const QString &name) {
        QAccessibleInterface *found = list->child(sheet.model().rowOf(router->salvos()[name == "Tight"].id));
        EXPECT_EQ(found->text(QAccessible::Name), name);
        return found;
    };
    // Role and name must both match. A null result means the row offers no such button, which the
    // callers check before using it.
    const auto button = [](QAccessibleInterface *in, const QString &name) -> QAccessibleInterface * {
        for (int i = 0; i < in->childCount(); ++i) {
            if (in->child(i)->role() == QAccessible::Button && in->child(i)->text(QAccessible::Name) == name)
                return in->child(i);
        }
        return nullptr;
    };
    const QString press = QAccessibleActionInterface::pressAction();

    // The row itself keeps its name and hint, and its press opens and closes the change list.
    QAccessibleInterface *wide = row("Wide");
    EXPECT_EQ(wide->text(QAccessible::Description), "Shows the exact route changes");
    wide->actionInterface()->doAction(press);
    EXPECT_EQ(sheet.expandedID(), router->salvos()[0].id);
    row("Wide")->actionInterface()->doAction(press);
    EXPECT_EQ(sheet.expandedID(), std::nullopt);

    // Tight matches the routing: its Update is off and says why; its Fire re-asserts.
    QAccessibleInterface *updateTight = button(row("Tight"), "Update Tight from current routing");
    ASSERT_NE(updateTight, nullptr);
    EXPECT_TRUE(updateTight->state().disabled);
    EXPECT_EQ(updateTight->text(QAccessible::Help), "Already matches the current routing");
    // A disabled button stays findable and explains itself, but offers no action to press.
    EXPECT_TRUE(updateTight->actionInterface()->actionNames().isEmpty());
    // The button's area has to lie inside its row, so that the two are found in the same place on
    // screen.
    EXPECT_TRUE(row("Tight")->rect().contains(updateTight->rect()));

    QAccessibleInterface *updateWide = button(row("Wide"), "Update Wide from current routing");
    ASSERT_NE(updateWide, nullptr);
    EXPECT_FALSE(updateWide->state().disabled);
    updateWide->actionInterface()->doAction(press);
    ASSERT_NE(sheet.prompts().dialog(), nullptr) << "the update confirmation, as a click opens it";
    sheet.prompts().clear();

    QAccessibleInterface *fire = button(row("Wide"), "Fire Wide");
    ASSERT_NE(fire, nullptr);
    fire->actionInterface()->doAction(press);
    ASSERT_NE(sheet.fireConfirmation().dialog(), nullptr);
    // Cancels, so that the last check of this test starts without a confirmation open.
    QTest::keyClick(sheet.fireConfirmation().dialog(), Qt::Key_Escape);

    // Offline nothing can be fired, so the button is off.
    router->disconnect();
    router.settle();
    fire = button(row("Wide"), "Fire Wide");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->state().disabled);
    // Pressing a disabled button must do nothing, even when the press reaches it without a mouse.
    fire->actionInterface()->doAction(press);
    EXPECT_EQ(sheet.fireConfirmation().dialog(), nullptr);
}

// A row's change list fades in where it opens, and fades out before the row gives back its room.
TEST(SalvoSheet, AChangeListFadesInAndOut)
{
    PresetRouter router;
    router->saveSalvo(QStringLiteral("Wide"), std::nullopt);
    // Moves the routing away from Wide, so that its change list has a change to show.
    router->take((*router->state().source(0, 0) + 1) % 8, 0);
    router.settle(0);
    Sheet view(router);
    SalvoSheet &sheet = *view.sheet;
    const Salvo wide = router->salvos()[0];
    // Events are handled first, because a changed row size reaches the list's layout only after
    // that.
    const auto height = [&] {
        QCoreApplication::processEvents();
        return sheet.list()->visualRect(sheet.model().index(sheet.model().rowOf(wide.id))).height();
    };
    const auto opacity = [&] { return sheet.delegate().expansionOpacity(wide.id); };
    const int closed = height();
    sheet.toggleExpansion(wide);
    // One animation object serves both directions, so the pointer is still good for the fade out.
    QVariantAnimation *fade = sheet.expansionFade();
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    // The test sets the animation's time itself, as it runs on real time and not on the fake
    // clock. Each opacity is read straight after, before more events can move it on.
    fade->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(opacity(), 0.0);
    const int open = height();
    EXPECT_GT(open, closed) << "the list takes its room at once and fades in there";
    fade->setCurrentTime(fade->duration());
    EXPECT_DOUBLE_EQ(opacity(), 1.0);

    sheet.toggleExpansion(wide);
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    // A tenth of the way out: the bounds show that the fade has begun and not ended, without tying
    // the test to its curve.
    fade->setCurrentTime(fade->duration() / 10);
    EXPECT_GT(opacity(), 0.0);
    EXPECT_LT(opacity(), 1.0);
    EXPECT_EQ(height(), open) << "it keeps its room while it fades out";
    // Reaching the end finishes the animation, and only then does the row shrink to its closed
    // height.
    fade->setCurrentTime(fade->duration());
    EXPECT_DOUBLE_EQ(opacity(), 0.0);
    EXPECT_EQ(height(), closed);
}

TEST(SalvoSheet, ExpandFireUpdateRenameAndDelete)
{
    PresetRouter router;
    // Wide is saved first and ends up one change behind the routing, while Tight matches it. The
    // Update, Rename and Fire steps below all rely on that difference.
    router->saveSalvo(QStringLiteral("Wide"), std::nullopt);
    router->take((*router->state().source(0, 0) + 1) % 8, 0);
    router.settle();
    router->saveSalvo(QStringLiteral("Tight"), std::nullopt);
    router.settle(0);
    Sheet view(router);
    SalvoSheet &sheet = *view.sheet;
    // These row numbers hold until a preset is deleted; after that the row is looked up again.
    const int wide = sheet.model().rowOf(router->salvos()[0].id);
    const int tight = sheet.model().rowOf(router->salvos()[1].id);

    // A click on the row body toggles; expanding another collapses the first. The row's read-out
    // hint follows.
    const auto hint = [&](int row) {
        return sheet.model().index(row).data(Qt::AccessibleDescriptionRole).toString();
    };
    EXPECT_EQ(hint(wide), QStringLiteral("Shows the exact route changes"));
    // A point near the row's left edge, away from the Update and Fire buttons, so the click counts
    // as one on the body.
    const auto body = [](const QRect &r) { return QPoint(r.left() + 60, r.top() + 20); };
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, wide, body));
    EXPECT_EQ(sheet.expandedID(), router->salvos()[0].id);
    EXPECT_EQ(hint(wide), QStringLiteral("Hides the change list"));
    EXPECT_EQ(hint(tight), QStringLiteral("Shows the exact route changes"));
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, tight, body));
    EXPECT_EQ(sheet.expandedID(), router->salvos()[1].id);
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, tight, body));
    EXPECT_EQ(sheet.expandedID(), std::nullopt);

    // The Update button's tooltip says why it is off on a preset that already matches.
    const auto update = [](const QRect &r) { return SalvoRowDelegate::updateRect(r).center(); };
    const auto updateTip = [&](int row) {
        const QPoint at = rowPoint(sheet, row, update);
        // The help event is sent straight to the viewport, which avoids waiting for the hover
        // delay.
        QHelpEvent help(QEvent::ToolTip, at, sheet.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(sheet.list()->viewport(), &help);
        const QString shown = QToolTip::text();
        // Hidden after reading, so that the next call does not start with this row's tip still up.
        QToolTip::hideText();
        return shown;
    };
    EXPECT_EQ(updateTip(tight), QStringLiteral("Already matches the current routing"));
    EXPECT_EQ(updateTip(wide), QStringLiteral("Update from current routing"));

    // Update: Return cancels.
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, wide, update));
    ASSERT_NE(sheet.prompts().dialog(), nullptr);
    QTest::keyClick(sheet.prompts().dialog(), Qt::Key_Return);
    EXPECT_EQ(sheet.prompts().dialog(), nullptr);
    EXPECT_EQ(router->salvos()[0].name, QStringLiteral("Wide"));

    // Rename through the row's menu and the prompt's Save: into a conflict, then a case change.
    renameThroughPrompt(sheet, wide, QStringLiteral(" tight "));
    ASSERT_NE(sheet.prompts().dialog(), nullptr);
    EXPECT_EQ(static_cast<QMessageBox *>(sheet.prompts().dialog())->informativeText(),
              QStringLiteral("A preset named “tight” already exists."));
    sheet.prompts().clear();
    // A preset does not conflict with itself: "WIDE" matches only its own old name and goes
    // through.
    renameThroughPrompt(sheet, wide, QStringLiteral("WIDE"));
    router.settle(0);
    EXPECT_EQ(router->salvos()[0].name, QStringLiteral("WIDE"));
    EXPECT_EQ(sheet.prompts().dialog(), nullptr);

    // The list's delete request asks about its first row only; Return cancels.
    sheet.deleteRequested({tight, wide});
    EXPECT_EQ(static_cast<QMessageBox *>(sheet.prompts().dialog())->text(), QStringLiteral("Delete “WIDE”?"));
    QTest::keyClick(sheet.prompts().dialog(), Qt::Key_Return);
    EXPECT_EQ(router->salvos().size(), 2);
    // The Delete key acts on the current row, so Tight is made current first.
    sheet.list()->setCurrentIndex(sheet.model().index(tight));
    QTest::keyClick(sheet.list(), Qt::Key_Delete);
    QTest::mouseClick(sheet.prompts().dialog()->findChild<QPushButton *>(QStringLiteral("actionButton")),
                      Qt::LeftButton);
    router.settle(0);
    ASSERT_EQ(router->salvos().size(), 1);

    // Firing from the sheet closes it; cancelling leaves it open.
    const int left = sheet.model().rowOf(router->salvos()[0].id);
    const auto fire = [](const QRect &r) { return SalvoRowDelegate::fireRect(r).center(); };
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, left, fire));
    ASSERT_NE(sheet.fireConfirmation().dialog(), nullptr);
    QTest::keyClick(sheet.fireConfirmation().dialog(), Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rowPoint(sheet, left, fire));
    QTest::mouseClick(
        sheet.fireConfirmation().dialog()->findChild<QPushButton *>(QStringLiteral("fireButton")),
        Qt::LeftButton);
    // Waits the full time for the simulator to carry out the routes, as the next checks read the
    // routing it reports.
    router.settle();
    EXPECT_FALSE(sheet.isVisible());
    // The take at the start had moved destination 0 to another source. Firing brings back the
    // saved one, which is read here from the preset's first route.
    EXPECT_EQ(*router->state().source(0, 0), router->salvos()[0].routes[0].source);
}
