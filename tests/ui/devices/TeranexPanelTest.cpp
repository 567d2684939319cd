// The converter panel over the Teranex driver and a converter on loopback: one write per slider
// gesture, pickers and switches as writes, a refusal put back, audio remap as takes, the sheet.
#include "../../drivers/devices/TeranexFixture.h"
#include "DevicePanelRig.h"
#include "ui/design/CardScroll.h"
#include "ui/design/PanelPage.h"
#include "ui/design/SheetPresenter.h"
#include "ui/devices/RouteTile.h"
#include "ui/devices/TeranexRows.h"
#include "ui/devices/TeranexSlider.h"
#include "ui/devices/TeranexView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace {

// Joins a scripted converter to the panel. As with the projector, the panel pointer is null until
// open(), and extra blocks are appended to the unit's report before that call.
struct TeranexPanel : DevicePanelRig {
    TeranexFixture unit;
    TeranexView *panel = nullptr;

    // Waits for the preset names both in the parsed configuration and in the settings map, so the
    // panel starts with its presets known. Other blocks may come later, and tests that need them
    // wait again.
    void open()
    {
        start(record(QStringLiteral("Conv"), RouterVendor::blackmagicTeranex, unit.port()), [&] {
            return !controller->teranexConfig().presetNames().isEmpty() &&
                config().contains("PRESET/PresetName0");
        });
        panel = show<TeranexView>();
    }
    // Sliders are found by object name, block and setting joined by a slash, as in "VIDEO PROC
    // AMP/Gain". The result is null when the panel has no such slider.
    TeranexSlider *slider(const QString &id) const
    {
        return panel->findChild<TeranexSlider *>("slider:" + id);
    }
    // The blocks the unit received, each as its first line.
    QList<QByteArray> blocks() const
    {
        QList<QByteArray> heads;
        // Only a block's heading ends in a colon: "VIDEO PROC AMP:" is kept, while "Gain: 20" has
        // its value after the colon and is passed over.
        for (const QByteArray &block : unit.received.split('\n')) {
            if (block.endsWith(':'))
                heads.append(block);
        }
        return heads;
    }
};

TEST_F(TeranexPanel, ADragSendsOneBlockWhenItEnds)
{
    open();
    TeranexSlider *gain = slider("VIDEO PROC AMP/Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->valueLabel()->text(), "0");
    EXPECT_FALSE(gain->resetButton()->isEnabled());
    QSlider *knob = gain->slider();
    // Marks the knob as held, as a mouse press would, which opens the gesture that
    // setSliderDown(false) ends.
    knob->setSliderDown(true);
    // The position climbs to 39, drops to 0 at step 40 and ends at 60 % 40 = 20, the one value
    // that may be sent. Halfway through, the unit reports a different gain to compete with it.
    for (int i = 1; i <= 60; ++i) {
        knob->setSliderPosition(i % 40);
        if (i == 30)
            unit.push("VIDEO PROC AMP:\nGain: -12\n\n");
    }
    // Gives the pushed report time to arrive while the knob is still down; otherwise the label
    // check would prove nothing.
    settle();
    // The unit's report waits while the knob is held.
    EXPECT_EQ(gain->valueLabel()->text(), "20");
    EXPECT_EQ(unit.blocksReceived, 0);
    knob->setSliderDown(false);
    ASSERT_TRUE(until([&] { return unit.blocksReceived == 1; }));
    // A second block would arrive in this time, so the list of headings below shows that the drag
    // sent just one.
    settle();
    EXPECT_EQ(blocks(), (QList<QByteArray>{"VIDEO PROC AMP:"}));
    EXPECT_TRUE(unit.received.contains("Gain: 20\n"));
    EXPECT_EQ(controller->teranexConfig().string("VIDEO PROC AMP", "Gain"), "20");
    EXPECT_EQ(gain->valueLabel()->text(), "20");
    // Reset was disabled at 0 and becomes available now that the gain has left that value.
    EXPECT_TRUE(gain->resetButton()->isEnabled());
}

TEST_F(TeranexPanel, AKeyStepIsOneGestureAndARefusalPutsTheValueBack)
{
    // Added before open() so that the settings sheet has a noise reduction switch with a known
    // state, off, to go back to.
    unit.report.append("NOISE REDUCTION:\nEnabled: false\n\n");
    open();
    TeranexSlider *hue = slider("VIDEO PROC AMP/Hue");
    hue->slider()->setFocus();
    // Five presses without a release stand for a key held down. A key click would release each
    // time and so end five gestures instead of one.
    for (int i = 0; i < 5; ++i)
        QTest::sendKeyEvent(QTest::Press, hue->slider(), Qt::Key_Right, QString(), Qt::NoModifier);
    EXPECT_EQ(unit.blocksReceived, 0);
    EXPECT_EQ(hue->valueLabel()->text(), "5°");
    // Letting the key go ends the gesture and sends the last value, 5, once.
    QTest::sendKeyEvent(QTest::Release, hue->slider(), Qt::Key_Right, QString(), Qt::NoModifier);
    ASSERT_TRUE(until([&] { return unit.blocksReceived == 1; }));
    EXPECT_TRUE(unit.received.contains("Hue: 5\n"));

    // Changed only after the hue write was accepted, so the refusal falls on the switch alone.
    unit.reply = "NAK\n\n";
    QCheckBox *noise = nullptr;
    panel->openSettings();
    ASSERT_NE(panel->sheetRows(), nullptr);
    // The switch is looked up in the sheet's dialog, so the sheet has to be open first.
    noise = panel->presenter()->dialog()->findChild<QCheckBox *>("toggle:NOISE REDUCTION/Enabled");
    ASSERT_NE(noise, nullptr);
    noise->click();
    // Checked before any wait, while the switch still shows the operator's choice; the refusal
    // puts it back later.
    EXPECT_TRUE(noise->isChecked());
    ASSERT_TRUE(until([&] { return controller->lastError().has_value(); }));
    // The converter's refusal comes as a reply line; the driver then reports the value it holds.
    EXPECT_TRUE(until([&] { return !noise->isChecked(); }));
}

TEST_F(TeranexPanel, PickersWriteTheUnitsSpelling)
{
    open();
    // Picks the format box by position, as the second combo box in the panel. Adding a box ahead
    // of it would shift this index.
    auto *format = panel->findChildren<QComboBox *>().value(1);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->currentText(), "1080p");
    const int family = format->findText("720p");
    // The signal is emitted directly because setting the index from code does not emit
    // activated(), which stands for a choice by the user.
    format->activated(family);
    ASSERT_TRUE(until([&] { return unit.blocksReceived == 1; }));
    // The unit reported its mode without the dot, so the new one goes the same way.
    EXPECT_TRUE(unit.received.contains("Video mode: 720p5994\n")) << unit.received.toStdString();
}

TEST_F(TeranexPanel, SwitchesReadTrueInAnyCaseAndSteppersStepWithinTheirRange)
{
    // The values cover both sides of the rule: "TRUE" and "True" read as on, whereas "yes" and "1"
    // read as off.
    unit.report.append("NOISE REDUCTION:\nEnabled: TRUE\nSplit screen: True\nRed overlay: yes\n\n");
    unit.report.append("VIDEO ADVANCED:\nClean cadence: 1\n\n");
    unit.report.append("GENLOCK:\nLine offset: -100\nPixel offset: 12px\n\n");
    open();
    // GENLOCK is not part of what open() waits for, and the steppers below need its values.
    ASSERT_TRUE(until([&] { return config().contains("GENLOCK/Line offset"); }));
    panel->openSettings();
    QDialog *sheet = panel->presenter()->dialog();
    ASSERT_NE(sheet, nullptr);
    // A missing switch gives an empty optional, which equals neither true nor false, so it fails
    // the check instead of passing as off.
    const auto on = [&](const QString &id) {
        auto *box = sheet->findChild<QCheckBox *>("toggle:" + id);
        return box ? std::optional<bool>(box->isChecked()) : std::nullopt;
    };
    EXPECT_EQ(on("NOISE REDUCTION/Enabled"), true);
    EXPECT_EQ(on("NOISE REDUCTION/Split screen"), true);
    EXPECT_EQ(on("NOISE REDUCTION/Red overlay"), false);
    EXPECT_EQ(on("VIDEO ADVANCED/Clean cadence"), false);

    struct Stepper {
        QLabel *number = nullptr;
        QToolButton *down = nullptr;
        QToolButton *up = nullptr;
    };
    // Relies on the order of the child buttons, down first and up second. A missing control or
    // button leaves null pointers for the caller to check.
    const auto stepper = [&](const QString &key) {
        auto *control = sheet->findChild<QWidget *>("stepper:GENLOCK/" + key);
        if (!control)
            return Stepper{};
        const auto buttons = control->findChildren<QToolButton *>();
        return Stepper{control->findChild<QLabel *>(), buttons.value(0), buttons.value(1)};
    };
    // A reading that is not a whole number is shown as missing and cannot be stepped.
    const Stepper pixels = stepper("Pixel offset");
    // The up button is the second one found, so if it exists the down button does too.
    ASSERT_NE(pixels.up, nullptr);
    EXPECT_EQ(pixels.number->text(), "—");
    EXPECT_FALSE(pixels.down->isEnabled());
    EXPECT_FALSE(pixels.up->isEnabled());

    // The offset starts at the low end of its range: stepping down is off and stepping up is on.
    const Stepper lines = stepper("Line offset");
    ASSERT_NE(lines.up, nullptr);
    EXPECT_EQ(lines.number->text(), "-100");
    EXPECT_FALSE(lines.down->isEnabled());
    ASSERT_TRUE(lines.up->isEnabled());
    // One step up from -100 writes -99, and the down button comes back because the value has left
    // its limit.
    lines.up->click();
    ASSERT_TRUE(until([&] { return unit.blocksReceived == 1; }));
    EXPECT_TRUE(unit.received.contains("Line offset: -99\n")) << unit.received.toStdString();
    EXPECT_TRUE(until([&] { return lines.number->text() == "-99"; }));
    EXPECT_TRUE(lines.down->isEnabled());
}

TEST_F(TeranexPanel, AudioTilesShowTheMapAndTake)
{
    open();
    panel->openSettings();
    // The cells belong to the settings sheet, so they are read after openSettings().
    const QList<RouteTile *> cells = panel->audioCells();
    ASSERT_EQ(cells.size(), 16);
    // The unit counts its inputs from 1: "AudioOut0: AudioIn1" feeds output 1 from input 1.
    EXPECT_EQ(cells[0]->accessibleName(), "Output 1, from input 1");
    EXPECT_EQ(cells[1]->face().text, "In 4");
    EXPECT_EQ(cells[5]->accessibleName(), "Output 6, from nothing");
    screenshot(panel->presenter()->dialog(), "teranex-settings");
    // Audio cells and preset slots each take as many columns of at least 150 as their card holds,
    // sharing its width.
    QList<RouteTile *> presets;
    // The preset tiles are whatever tiles remain once those named "audio:" are left out; a new
    // kind of tile in the sheet would change the count below.
    for (RouteTile *tile : panel->presenter()->dialog()->findChildren<RouteTile *>())
        if (!tile->objectName().startsWith(QStringLiteral("audio:")))
            presets.append(tile);
    ASSERT_EQ(presets.size(), 6);
    for (const QList<RouteTile *> &grid : {cells, presets}) {
        const int width = grid[0]->parentWidget()->width();
        // With a gap of 10, n columns need 150n + 10(n - 1), which gives (width + 10) / 160. A
        // width of 640 holds 4 columns of (640 - 30) / 4 = 152; a width of 629 holds 3 of 203.
        const int across = std::max(1, (width + 10) / 160);
        int first = 0;
        // Tiles in the first row share the first tile's y, so this counts the real columns.
        while (first < grid.size() && grid[first]->y() == grid[0]->y())
            ++first;
        // Six presets can be fewer than the columns that fit. At a width of 1200 there is room for
        // 7, so all six stand in one row, each still a seventh wide: (1200 - 60) / 7 = 162.
        EXPECT_EQ(first, std::min<int>(across, grid.size())) << width;
        EXPECT_EQ(grid[0]->width(), (width - (across - 1) * 10) / across) << width;
    }
    auto *sheetScroll = panel->presenter()->dialog()->findChild<QScrollArea *>();
    ASSERT_NE(sheetScroll, nullptr);
    sheetScroll->ensureWidgetVisible(cells[0], 0, 60);
    screenshot(panel->presenter()->dialog(), "teranex-settings-grids");
    // Queued before the key press, so that it runs with the menu up even if the press does not
    // return until the menu closes.
    QTimer::singleShot(0, [&] {
        QMenu *menu = cells[5]->menu();
        ASSERT_TRUE(menu->isVisible());
        ASSERT_GE(menu->actions().size(), 3);
        // The third entry is input 3, as the menu starts at input 1 with no entry ahead of it.
        menu->actions()[2]->trigger();
        menu->close();
    });
    cells[5]->setFocus();
    QTest::keyClick(cells[5], Qt::Key_Space);
    // Outputs are counted from 0 on the wire and inputs from 1: the sixth tile is AudioOut5, and
    // its new source is AudioIn3.
    ASSERT_TRUE(until([&] { return unit.received.contains("AudioOut5: AudioIn3"); }))
        << unit.received.toStdString();
    EXPECT_EQ(cells[5]->accessibleName(), "Output 6, from input 3");
}

TEST_F(TeranexPanel, LampsAndScreenshots)
{
    // Sets up one good and one bad reading: an input with a signal, and a genlock reference that
    // is not locked, which the lamp must show as needing attention.
    unit.report.append("VIDEO INPUT:\nSignal present: true\nVideo source: SDI1\nTimecode present: VITC\n\n");
    unit.report.append("GENLOCK:\nType: Reference\nSignal locked: false\n\n");
    open();
    // open() may return before this block has been read, and the lamp check depends on it.
    ASSERT_TRUE(until([&] { return config().contains("GENLOCK/Type"); }));
    settle();
    const auto value = [&](int i) {
        return QAccessible::queryAccessibleInterface(panel->lamps()[i])->text(QAccessible::Value);
    };
    EXPECT_EQ(value(0), "on, SDI1");
    EXPECT_EQ(value(2), "needs attention, Reference");
    EXPECT_TRUE(panel->settingsButton()->isEnabled());
    // The page's four cards scroll their content within the height their column gives them.
    for (const char *card : {"Input card", "Output card", "Proc Amp card", "Colour Balance card"}) {
        auto *made = panel->findChild<QWidget *>(card);
        ASSERT_NE(made, nullptr) << card;
        // Asks only that the card has a CardScroll; whether it has to scroll at this size is not
        // checked.
        EXPECT_NE(made->findChild<CardScroll *>(), nullptr) << card;
    }
    screenshot(panel, "teranex");
}

// Where the window is too short for every card, the page scrolls and each card shows all its rows:
// no card scrolls inside the scrolling page.
TEST_F(TeranexPanel, AShortPageScrollsAndItsCardsShowWhole)
{
    open();
    // Shrinks the window after the panel is built, so the cards have to change from scrolling
    // themselves to showing whole.
    view->resize(660, 420);
    settle();
    const auto *page = panel->findChild<PanelPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->scrollArea()->verticalScrollBar()->isVisible()) << "the page does not scroll";
    for (const char *name : {"Input card", "Output card", "Proc Amp card", "Colour Balance card"}) {
        auto *card = panel->findChild<QWidget *>(name);
        ASSERT_NE(card, nullptr) << name;
        // A card may keep its scroll area, but no scroll bar may show in it. A card without one
        // passes.
        for (const QScrollArea *inner : card->findChildren<QScrollArea *>())
            EXPECT_FALSE(inner->verticalScrollBar()->isVisible()) << name << " scrolls inside the page";
    }
    screenshot(panel, "teranex-short");
}

} // namespace

// A slider held at one value by the other end of its pair is one element that says so; its
// "pinned" word is not read a second time.
TEST(TeranexPinnedLine, IsOneElementNamedForItsValue)
{
    RouterConnection record;
    record.vendor = RouterVendor::blackmagicTeranex;
    // No device is started: the slider only needs a controller to refer to, and the last three
    // arguments can stay null here.
    RouterController controller(record, nullptr, nullptr, nullptr);
    TeranexSlider slider({"VIDEO LEVELS", "Luma low", "Luma low", 4, 4, 64, {}}, controller);
    slider.show();
    // Without the rig there is no settle(), so events are run by hand to get the slider shown
    // before its visibility is checked.
    QApplication::processEvents();
    ASSERT_TRUE(slider.pinnedLine()->isVisible());
    EXPECT_FALSE(slider.slider()->isVisible());
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(slider.pinnedLine());
    EXPECT_EQ(line->text(QAccessible::Name), "Luma low is pinned at 4");
    // The line must have no children for a screen reader to enter, so its name is the only thing
    // spoken.
    EXPECT_EQ(line->childCount(), 0);
    // Saving an image does not create folders, so the directory has to exist first.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    slider.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/teranex-pinned.png"));
}
