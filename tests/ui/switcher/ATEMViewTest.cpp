/*
 * Operates the switcher panel with mouse, key and widget signals over a demo switcher, then
 * compares what reached the demo's log and what the panel shows afterwards. Takes are logged as
 * pairs of source and destination, where 0 is program, 1 is preview and 2 is the first aux; other
 * actions are logged as command strings. Checks made before the demo settles cover what is sent or
 * shown at once, and checks made after it cover what a report changed. The layout tests publish
 * environment values or resize the panel and read back the arrangement of its cards.
 */
#include "SwitcherFixture.h"

#include "ui/design/CardScroll.h"
#include "ui/design/EnvScope.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/switcher/ATEMAuxCard.h"
#include "ui/switcher/ATEMBus.h"
#include "ui/switcher/ATEMCardsRow.h"
#include "ui/switcher/ATEMHeaderControls.h"
#include "ui/switcher/ATEMHotKeys.h"
#include "ui/switcher/ATEMKeyersCard.h"
#include "ui/switcher/ATEMNextRow.h"
#include "ui/switcher/ATEMTBar.h"
#include "ui/switcher/ATEMTenthsSlider.h"
#include "ui/switcher/ATEMTransitionBlock.h"
#include "ui/switcher/ATEMTransitionCard.h"
#include "ui/switcher/ATEMView.h"
#include "ui/switcher/SwitcherButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The controller reference points into demo, so demo has to be declared first.
struct PanelTest : ::testing::Test {
    DemoSwitcher demo;
    RouterController &controller = *demo.controller;

    // A shown panel of the given size, focused as the operator leaves it after a click.
    std::unique_ptr<ATEMView> show(QSize size = {1500, 900})
    {
        auto view = std::make_unique<ATEMView>(controller);
        view->resize(size);
        view->show();
        view->activateWindow();
        // Keyboard focus needs an active window, so the wait comes before setFocus. EXPECT is used
        // because gtest's ASSERT macros return without a value and cannot stand in a function that
        // returns the view.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        demo.settle(0);
        return view;
    }

    // The bus is a single widget that draws its buttons, so the click is aimed at the centre of a
    // button's rectangle. That rectangle goes by position i, while the source number is in index,
    // and the two can differ. A source missing from the bus gets no click and raises no failure
    // here; the check on the log has to catch it.
    void clickBus(ATEMBus *bus, int source)
    {
        for (qsizetype i = 0; i < bus->sources().size(); ++i) {
            if (bus->sources()[i].index == source)
                QTest::mouseClick(bus, Qt::LeftButton, {}, bus->buttonRect(i).center());
        }
    }

    // Delivers one key press straight to the given widget, without a release and with empty text,
    // so the receiver has to go by the key code. The repeat flag marks the press as one from a key
    // held down.
    void key(QWidget *to, int code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, code, modifiers, QString(), repeat);
        QApplication::sendEvent(to, &event);
    }
};
} // namespace

TEST_F(PanelTest, BusesTakeAndTheTransitionBlockFollowsTheDemo)
{
    auto view = show();
    clickBus(view->programBus(), 3);
    clickBus(view->previewBus(), 4);
    // Source 3 went to program (0) and source 4 to preview (1). The takes are in the log before
    // the demo has settled.
    EXPECT_EQ(demo.log.takes, (QList<std::pair<int, int>>{{3, 0}, {4, 1}}));
    demo.settle();
    EXPECT_EQ(view->programBus()->selected(), 3);
    EXPECT_EQ(view->previewBus()->toolTipFor(0),
              view->previewBus()->sources()[0].label + QStringLiteral(" → Preview"));

    ATEMTransitionBlock *block = view->transitionBlock();
    block->ftbButton()->click();
    // At 400 ms the fade is still running, so the button is dimmed and keeps its plain label. The
    // next 500 ms take it past the end, and only then does the label say ON.
    demo.settle(400);
    EXPECT_EQ(block->ftbButton()->text(), QStringLiteral("FTB"));
    EXPECT_EQ(block->ftbButton()->look().opacity, 0.55) << "fading";
    demo.settle(500);
    EXPECT_EQ(block->ftbButton()->text(), QStringLiteral("FTB ON"));
    EXPECT_EQ(block->ftbButton()->look().opacity, 1);

    block->prevButton()->click();
    // The button sends the opposite of the reported state. Without this wait the second click
    // would not yet know that the preview is on and could not be expected to send "off".
    demo.settle();
    block->prevButton()->click();
    // The first command in the log belongs to the fade above and is skipped.
    EXPECT_EQ(demo.log.commands.mid(1), (QStringList{"prevtrans:on", "prevtrans:off"}));

    // The T-bar at its right end completes the transition: the buses swap.
    QSlider *bar = view->transition()->tBar()->slider();
    // triggerAction goes the way of an operator's own move to the end of the slider.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(demo.log.commands.last(), QStringLiteral("tbar:9999"));
    demo.settle();
    // Program was 3 and preview 4 before the transition; afterwards they have changed places.
    EXPECT_EQ(view->programBus()->selected(), 4);
    EXPECT_EQ(view->previewBus()->selected(), 3);
    EXPECT_EQ(bar->value(), 0) << "shows the reported position once the edit ended";

    // The click adds the key to the background already chosen instead of replacing it, so one
    // command carries both.
    view->transition()->nextRow()->buttons().at(1)->click(); // KEY 1 onto BKGD
    view->transition()->rateUp()->click();
    EXPECT_EQ(demo.log.commands.mid(demo.log.commands.size() - 2), (QStringList{"next:3", "rate:0:26"}));
}

TEST_F(PanelTest, StyleMovesOnTheReportAuxTakesAtOnceAndAnAutoShowsInTransition)
{
    auto view = show();
    ATEMTransitionCard *card = view->transition();
    QComboBox *style = card->styleBox();
    ASSERT_EQ(style->count(), 5);
    EXPECT_EQ(style->currentText(), QStringLiteral("Mix"));
    style->setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it after moving the index.
    Q_EMIT style->activated(2);
    EXPECT_EQ(demo.log.commands.last(), QStringLiteral("style:wipe"));
    // The test set the index to Wipe itself, so reading Mix here proves that the picker went back
    // to the reported style.
    QApplication::processEvents();
    EXPECT_EQ(style->currentText(), QStringLiteral("Mix")) << "the picker waits for the report";
    demo.settle();
    EXPECT_EQ(style->currentText(), QStringLiteral("Wipe"));
    EXPECT_EQ(card->rateRow()->titleLabel()->text(), QStringLiteral("Wipe rate"));
    card->rateUp()->click();
    // The number after "rate" is the style: 2 is the picker's position for Wipe, so the step now
    // changes the wipe rate and not the mix rate.
    EXPECT_EQ(demo.log.commands.last(), QStringLiteral("rate:2:26"));

    QComboBox *aux = view->aux()->pickers().at(0);
    // The picker's entries are found by source number, since the position in the list need not
    // equal it.
    const int source6 = aux->findData(6);
    ASSERT_GE(source6, 0);
    aux->setCurrentIndex(source6);
    Q_EMIT aux->activated(source6);
    // Destination 2 is the first aux, after program and preview. Unlike the style picker above,
    // this one keeps the new choice while the report is still on its way.
    EXPECT_EQ(demo.log.takes.last(), (std::pair<int, int>{6, 2}));
    EXPECT_EQ(aux->currentIndex(), source6) << "the take is shown before the echo";

    QLabel *running = card->tBar()->inTransitionLabel();
    EXPECT_FALSE(running->isVisibleTo(view.get()));
    view->transitionBlock()->autoButton()->click();
    demo.settle(200); // the controller merges reports after 100 ms
    EXPECT_TRUE(running->isVisibleTo(view.get()));
    EXPECT_EQ(running->text(), QStringLiteral("IN TRANSITION"));
    // A full transition time on top of the 200 ms already spent takes the demo past the end, so
    // the label must be gone.
    demo.settle(ATEMDemoDriver::autoMs);
    EXPECT_FALSE(running->isVisibleTo(view.get()));
}

TEST_F(PanelTest, HeaderPicksTheMixEffectBlockAndTheBusesFollow)
{
    auto view = show();
    int opened = 0;
    // The header and the panel share nothing but the controller, so a block picked in one reaches
    // the other through it. The callback counts how often the multiviewer button asks for the
    // sheet.
    ATEMHeaderControls header(controller, [&] { ++opened; });
    ASSERT_EQ(header.blockButtons().size(), 4);
    EXPECT_EQ(header.blockButtons()[2]->toolTip(), QStringLiteral("Drive mix effect block 3"));
    // White text marks the block being driven. It moves to the second button only after the demo
    // has settled.
    EXPECT_EQ(header.blockButtons()[0]->look().text, ThemedColor::fixed(Qt::white));
    header.blockButtons()[1]->click();
    // Blocks count from 0 in the command and from 1 in the tooltip: button 1 sends "me:1", and
    // button 2 is labelled block 3.
    EXPECT_EQ(demo.log.commands.last(), QStringLiteral("me:1"));
    demo.settle();
    EXPECT_EQ(header.blockButtons()[1]->look().text, ThemedColor::fixed(Qt::white));
    EXPECT_EQ(view->programBus()->selected(), 3);
    EXPECT_EQ(view->previewBus()->selected(), 4);
    header.multiViewButton()->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(PanelTest, KeysReachTheHotKeysOnlyFromThePage)
{
    auto view = show();
    ASSERT_TRUE(view->hotKeys().isMonitoring());
    key(view.get(), Qt::Key_3);
    key(view.get(), Qt::Key_5, Qt::ControlModifier);
    key(view.get(), Qt::Key_9); // the demo has no input 9: nothing is sent
    // A plain digit takes to preview (1), and with Control it takes to program (0).
    EXPECT_EQ(demo.log.takes, (QList<std::pair<int, int>>{{3, 1}, {5, 0}}));
    // The first press is a fresh one and the next two are auto-repeats. Each of the three sends a
    // cut.
    for (int i = 0; i < 3; ++i)
        key(view.get(), Qt::Key_Space, {}, i > 0);
    key(view.get(), Qt::Key_Return);
    EXPECT_EQ(demo.log.commands, (QStringList{"cut", "cut", "cut", "auto"}));

    QComboBox *style = view->transition()->styleBox();
    style->setFocus();
    ASSERT_TRUE(style->hasFocus());
    key(style, Qt::Key_Space);
    // Space opens the combo box's list, which has to be closed again before the test goes on with
    // the panel.
    style->hidePopup();
    EXPECT_EQ(demo.log.commands.count(QStringLiteral("cut")), 3) << "Space belongs to the focused combo box";

    // A click on a button leaves the focus on the page.
    view->setFocus();
    // A simulated mouse press is needed here, because click() does not go through the mouse
    // handling that could move the focus.
    QTest::mouseClick(view->transitionBlock()->autoButton(), Qt::LeftButton);
    EXPECT_TRUE(view->hasFocus());

    // Hot keys are watched while the panel is shown. Hiding it must stop that, and showing it
    // again must resume it without further calls.
    view->hide();
    EXPECT_FALSE(view->hotKeys().isMonitoring());
    view->show();
    EXPECT_TRUE(view->hotKeys().isMonitoring());
}

TEST_F(PanelTest, KeyersCardSendsItsCommandsAndReadsTheReports)
{
    auto view = show();
    ATEMKeyersCard *keyers = view->keyers();
    ASSERT_EQ(keyers->groups().size(), 2);
    // These must refer to the card's own groups: the type picker is null at first and is read
    // through the same reference after the section has been opened.
    const ATEMKeyersCard::Group &up = keyers->groups()[0];
    const ATEMKeyersCard::Group &down = keyers->groups()[1];
    EXPECT_EQ(up.keyers.size(), 4);
    EXPECT_EQ(up.disclosure->palette().color(QPalette::ButtonText),
              SystemColors::current(SystemColor::secondaryLabel));
    EXPECT_EQ(down.keyers[1].autoButton->toolTip(),
              QStringLiteral("Run downstream keyer 2's own transition"));
    EXPECT_EQ(up.keyers[1].onAir->toolTip(), QStringLiteral("Put Upstream key 2 on air"));
    // The button decides between on and off by the reported state, so the demo settles between the
    // two clicks: the first sends "on", the second "off". Keyers count from 1 in commands, so
    // index 1 is "usk:2".
    up.keyers[1].onAir->click();
    demo.settle();
    EXPECT_EQ(up.keyers[1].onAir->toolTip(), QStringLiteral("Upstream key 2 is on air"));
    up.keyers[1].onAir->click();
    down.keyers[0].autoButton->click();

    EXPECT_FALSE(up.keyers[0].type) << "setup rows are made when the section first opens";
    up.disclosure->click();
    down.disclosure->click();
    EXPECT_TRUE(up.detail->isVisibleTo(view.get()));
    // The signal is called directly with a position, and the card must act on that argument, as
    // the picker's own index has not been changed.
    up.keyers[0].type->activated(1);
    const int source5 = down.keyers[0].fill->findData(5);
    down.keyers[0].fill->activated(source5);
    EXPECT_TRUE(down.keyers[0].clipAndGain->isHidden()) << "pre-multiplied keyers have no clip or gain";
    down.keyers[0].premultiplied->click();
    // The second downstream keyer is used because the clip and gain of the first are hidden while
    // it is pre-multiplied.
    ATEMTenthsSlider *clip = down.keyers[1].clip;
    EXPECT_EQ(clip->figure()->text(), QStringLiteral("50.0%"));
    // Nothing is expected until the handle is released, and then one command with the last value.
    // The slider counts in tenths of a percent, so 523 stands for 52.3%. The second press and
    // release changes no value and must add nothing to the log.
    clip->slider()->setSliderDown(true);
    clip->slider()->setValue(523);
    clip->slider()->setSliderDown(false);
    clip->slider()->setSliderDown(true);
    clip->slider()->setSliderDown(false); // a click that moved nothing
    EXPECT_EQ(demo.log.commands,
              (QStringList{"usk:2:on", "usk:2:off", "dskauto:1", "usktype:1:chroma", "dskfill:1:5",
                           "dskpremul:1:off", "dskclip:2:523"}));
}

TEST_F(PanelTest, DisconnectedEveryControlIsDisabledAndHotKeysStillCall)
{
    auto view = show();
    controller.disconnect();
    demo.settle();
    EXPECT_FALSE(view->programBus()->isEnabled());
    EXPECT_FALSE(view->transitionBlock()->cutButton()->isEnabled());
    EXPECT_FALSE(view->transition()->tBar()->slider()->isEnabled());
    EXPECT_FALSE(view->transition()->styleBox()->isEnabled());
    EXPECT_FALSE(view->keyers()->groups()[0].keyers[0].onAir->isEnabled());
    EXPECT_FALSE(view->aux()->pickers()[0]->isEnabled());
    EXPECT_TRUE(view->programBus()->selected().has_value()) << "the last state stays shown";
    // The key does not pass through the disabled Cut button. It reaches the controller directly,
    // and the error left there is the proof.
    key(view.get(), Qt::Key_Space);
    EXPECT_TRUE(controller.lastError().has_value()) << "the cut reached the controller, which refused it";
}

TEST_F(PanelTest, AccessibleSourceButtonsNameSelectAndPress)
{
    auto view = show();
    // The bus is one widget, so its buttons exist for assistive technology only as children of its
    // accessible interface, one for each source in the order of sources().
    QAccessibleInterface *bus = QAccessible::queryAccessibleInterface(view->previewBus());
    ASSERT_TRUE(bus);
    ASSERT_EQ(bus->childCount(), view->previewBus()->sources().size());
    QAccessibleInterface *third = bus->child(2);
    EXPECT_EQ(third->text(QAccessible::Name), view->previewBus()->sources()[2].label);
    EXPECT_EQ(third->state().checked, view->previewBus()->selectedPosition() == 2);
    // Pressing through the accessible action must produce the same take as a click: the source's
    // number, not its position, to preview (1).
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(demo.log.takes.last(), (std::pair<int, int>{view->previewBus()->sources()[2].index, 1}));
}

// In a window taller than the panel needs, the cards are as tall as the tallest of them needs:
// the T-bar stays under the transition settings instead of at the window's foot.
TEST_F(PanelTest, ATallWindowLeavesTheCardsTheirOwnHeight)
{
    auto view = show({1600, 1800});
    ASSERT_EQ(view->cardsRow()->arrangement(), ATEMCardsRow::Arrangement::row);
    // The needed height depends on the width, so it is asked for at the width the row really has.
    const int natural = view->cardsRow()->heightForWidth(view->cardsRow()->width());
    EXPECT_EQ(view->cardsRow()->height(), natural);
    const QWidget *bar = view->transition()->tBar();
    // The bar and the row have different parents, so both bottoms are mapped into the panel's
    // coordinates before they are compared.
    const int barBottom = bar->mapTo(view.get(), QPoint(0, bar->height())).y();
    const int rowBottom = view->cardsRow()->mapTo(view.get(), QPoint(0, view->cardsRow()->height())).y();
    EXPECT_LE(barBottom, rowBottom);
    // At least 300 of the 1800 pixels have to remain free below the cards.
    EXPECT_LT(rowBottom, 1800 - 300) << "the cards reach the window's foot";
}

// The compact layout is its host's to set: a change made there after the panel was built reaches
// the panel and every card in it, whether the panel was built under its host or placed there later.
TEST_F(PanelTest, TheCompactLayoutFollowsItsHostAfterThePanelIsBuilt)
{
    for (const bool placedLater : {false, true}) {
        SCOPED_TRACE(placedLater ? "placed under its host later" : "built under its host");
        QWidget host;
        host.resize(1500, 900);
        // The starting value differs between the rounds: a panel built under its host starts wide,
        // and one placed later starts compact. The second round thus fails if the panel misses the
        // host's value when it is moved there.
        EnvScope::publish(&host, EnvKey::vtPhoneLayout, placedLater);
        // As a child the panel is deleted by the host at the end of each round. In the second
        // round it has no owner until setParent.
        ATEMView *view = placedLater ? new ATEMView(controller) : new ATEMView(controller, &host);
        if (placedLater)
            view->setParent(&host);
        view->resize(1500, 900);
        host.show();
        demo.settle(0);
        // Compact means stacked cards that do not scroll by themselves, otherwise neither holds.
        // The ASSERT inside leaves only this lambda, not the test.
        const auto expectCompact = [&](bool compact) {
            EXPECT_EQ(view->cardsRow()->arrangement() == ATEMCardsRow::Arrangement::stacked, compact);
            const QList<CardScroll *> scrolls = view->findChildren<CardScroll *>();
            ASSERT_FALSE(scrolls.isEmpty());
            for (const CardScroll *scroll : scrolls)
                EXPECT_EQ(scroll->isScrolling(), !compact) << "compact " << compact;
        };
        expectCompact(placedLater);
        // The values alternate, so each publish is a real change: a start with false goes on to
        // true, false, true.
        for (const bool compact : {!placedLater, placedLater, !placedLater}) {
            EnvScope::publish(&host, EnvKey::vtPhoneLayout, compact);
            demo.settle(0);
            expectCompact(compact);
        }
    }
}

TEST_F(PanelTest, ArrangementsFollowWidthAndCompactLayoutWithScreenshots)
{
    QWidget host;
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        // The palette is built from the scheme that is now current, so the theme has to be set
        // first.
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        const QString tone = scheme == AppTheme::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        auto view = show({1560, 900});
        EXPECT_EQ(view->cardsRow()->arrangement(), ATEMCardsRow::Arrangement::row);
        saveScreenshot(*view, QStringLiteral("three-cards") + tone);
        view->resize(1000, 800);
        demo.settle(0);
        EXPECT_EQ(view->cardsRow()->arrangement(), ATEMCardsRow::Arrangement::twoColumns);
        saveScreenshot(*view, QStringLiteral("two-columns") + tone);
        // Narrower than two columns (the window at its smallest): the cards stack, none overlaps.
        view->resize(640, 800);
        demo.settle(0);
        EXPECT_EQ(view->cardsRow()->arrangement(), ATEMCardsRow::Arrangement::stacked);
        // Only the row's direct children are compared, since a widget inside a card naturally
        // overlaps that card.
        const QList<QWidget *> cards = view->cardsRow()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *card : cards) {
            for (const QWidget *other : cards) {
                if (card != other && card->isVisible() && other->isVisible()) {
                    EXPECT_FALSE(card->geometry().intersects(other->geometry()));
                }
            }
        }
        view->resize(1000, 800);
        demo.settle(0);
        view->keyers()->groups()[1].disclosure->click();
        view->resize(1560, 1000);
        demo.settle(0);
        saveScreenshot(*view, QStringLiteral("keyers-setup") + tone);

        auto compact = std::make_unique<QWidget>();
        EnvScope::publish(compact.get(), EnvKey::vtPhoneLayout, true);
        auto *phone = new ATEMView(controller, compact.get());
        compact->resize(420, 900);
        phone->resize(420, 900);
        compact->show();
        demo.settle(0);
        EXPECT_EQ(phone->cardsRow()->arrangement(), ATEMCardsRow::Arrangement::stacked);
        saveScreenshot(*phone, QStringLiteral("compact") + tone);

        ATEMHeaderControls header(controller, [] {});
        header.resize(header.sizeHint());
        header.show();
        demo.settle(0);
        saveScreenshot(header, QStringLiteral("header") + tone);
    }
    // The theme and the palette belong to the whole process, so they are put back to light for the
    // tests that run afterwards.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}
