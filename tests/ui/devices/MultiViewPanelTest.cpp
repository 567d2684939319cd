// The MultiView panel over the Videohub driver and a unit on loopback, and over the demo.
#include "../../drivers/router/videohub/VideohubFixture.h"
#include "DevicePanelRig.h"
#include "app/LookChecks.h"
#include "ui/design/Font.h"
#include "ui/design/LayoutPicker.h"
#include "ui/design/SymbolView.h"
#include "ui/devices/MultiViewRules.h"
#include "ui/devices/MultiViewView.h"
#include "ui/devices/RouteTile.h"

#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Joins the device panel rig to a fake unit on loopback. A test drives the panel from either end:
// unit.write() plays the unit's reports, and unit.blocks holds what the app sent in return.
struct MultiViewPanel : DevicePanelRig {
    VideohubFixture unit;
    MultiViewView *panel = nullptr;

    // Six outputs split into four windows (0 to 3), the solo output (4) and the audio output (5).
    // Each routing pair is output then input, counted from 0, so {5, 1} feeds the audio output
    // from the second input. Changing these numbers changes the counts and the sent blocks
    // expected below.
    void open(const QByteArray &configuration)
    {
        unit.inputs = 4;
        unit.outputs = 6;
        unit.routing = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {5, 1}};
        unit.locks.clear();
        // The configuration is written only after all six destinations have arrived, so the panel
        // is never built over a half-read unit.
        start(record("Wall", RouterVendor::blackmagicMultiView, unit.port()),
              [&] { return controller->state().destinations.size() == 6; });
        unit.write(configuration);
        // The wait ends on the Layout key, so each configuration passed in has to carry a Layout
        // line.
        ASSERT_TRUE(until([&] { return config().contains("Layout"); }));
        panel = show<MultiViewView>(1100, 700);
    }
    // The blocks sent after the connection's own questions.
    QList<QByteArray> sentBlocks(const QByteArray &head) const
    {
        // Blocks match by their opening text and keep the order they came in, which the tests rely
        // on when they compare the first with the second. No match gives an empty list, so check
        // that before calling first().
        QList<QByteArray> found;
        for (const QByteArray &block : unit.blocks) {
            if (block.startsWith(head))
                found.append(block);
        }
        return found;
    }
};

TEST_F(MultiViewPanel, LeavingSoloSendsSoloOffBeforeTheLayout)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: true\n\n");
    EXPECT_TRUE(panel->soloNotice()->isVisibleTo(panel));
    // Solo does not empty the grid: the 2x2 layout underneath still has its four cells.
    ASSERT_EQ(panel->windowCells().size(), 4);
    screenshot(panel, "multiview-solo");
    LayoutOption *grid3 = nullptr;
    for (LayoutOption *tile : panel->layoutPicker()->tiles()) {
        if (tile->accessibleName().startsWith("3x3") || tile->text() == "3x3")
            grid3 = tile;
    }
    ASSERT_NE(grid3, nullptr);
    grid3->click();
    // One click has to produce two blocks here, so the wait is for both. Stopping at the first
    // would leave sent[1] out of range.
    ASSERT_TRUE(until([&] { return sentBlocks("CONFIGURATION:").size() >= 2; }));
    const auto sent = sentBlocks("CONFIGURATION:");
    // Order matters as well as content: solo goes off first, then the layout changes.
    EXPECT_TRUE(sent[0].contains("Solo enabled: false")) << sent[0].toStdString();
    EXPECT_TRUE(sent[1].contains("Layout: 3x3")) << sent[1].toStdString();
}

// Solo's notice and the window whose source the monitor output carries show their symbols from
// the icon table, not typed into their text.
TEST_F(MultiViewPanel, TheSoloNoticeAndTheHeardWindowCarryTheirSymbols)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: true\n\n");
    ASSERT_EQ(panel->windowCells().size(), 4);
    // The search starts at the notice's parent because the symbol is a separate widget and need
    // not be a child of the notice.
    const auto *solo = panel->soloNotice()->parentWidget()->findChild<SymbolView *>();
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->symbol(), "rectangle.inset.filled");
    EXPECT_TRUE(solo->isVisible());
    // The audio output (the last) takes input 2, which window 2 shows too.
    for (int window = 0; window < 4; ++window) {
        SCOPED_TRACE(window);
        // Outputs 1 and 5 both take input 1 in the routing that open() sets, so only the cell at
        // index 1 gets the speaker. The other three must have an empty mark.
        EXPECT_EQ(panel->windowCells()[window]->face().mark,
                  window == 1 ? QStringLiteral("speaker.wave.2.fill") : QString());
    }
    LookChecks::expectSymbolsFromTheIconTable(panel);
    screenshot(panel, "multiview-heard");
}

// A new layout from the unit moves the selection on the same tiles, and the glyphs ease between
// their colours over 0.15 s.
TEST_F(MultiViewPanel, ANewLayoutMovesTheSelectionWithoutRemakingThePicker)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    // A QPointer turns null when its widget is destroyed, so the later check can tell a kept
    // picker from one that was deleted and built again.
    const QPointer<MultiViewLayoutPicker> picker = panel->layoutPicker();
    ASSERT_TRUE(picker);
    // Looks the tile up by title at each call and gives null when there is none, so both titles
    // are asserted before anything is called on the result.
    const auto tile = [&](const QString &title) -> LayoutOption * {
        for (LayoutOption *each : picker->tiles())
            if (each->title() == title)
                return each;
        return nullptr;
    };
    ASSERT_TRUE(tile("2x2") && tile("3x3"));
    EXPECT_TRUE(tile("2x2")->isSelected());
    // Only the Layout line is sent, as a partial report, with the solo setting left out.
    unit.write("CONFIGURATION:\nLayout: 3x3\n\n");
    ASSERT_TRUE(until([&] { return config().value("Layout") == "3x3"; }));
    settle();
    ASSERT_TRUE(picker) << "the picker is not made again for a selection";
    EXPECT_EQ(panel->layoutPicker(), picker.data());
    EXPECT_TRUE(tile("3x3")->isSelected());
    EXPECT_FALSE(tile("2x2")->isSelected());
    QVariantAnimation *ease = tile("3x3")->glyphEase();
    EXPECT_EQ(ease->duration(), 150);
    EXPECT_EQ(ease->easingCurve().type(), QEasingCurve::OutCubic);
    // Moving the animation's clock to 150 ms, its full length, puts the colour at its final value
    // at once, so the end state is checked without waiting in real time.
    ease->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(tile("3x3")->glyphActive(), 1.0);
    tile("2x2")->glyphEase()->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(tile("2x2")->glyphActive(), 0.0);
}

TEST_F(MultiViewPanel, AWindowTileTakesItsSourceAndEchoesRepaintInPlace)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    RouteTile *second = panel->windowCells()[1];
    EXPECT_EQ(second->accessibleName(), "View 2, showing Cam 2");
    // The count is taken before the route changes and compared afterwards: an equal number means
    // the echo changed the existing tile and no cells were built again.
    const int builds = panel->cellBuilds();
    // The menu is handled from a timer queued before the key press, so that the code runs from the
    // event loop once the menu is up. Queued after the key press, it could come too late if
    // opening the menu blocks.
    QTimer::singleShot(0, [&] {
        QMenu *menu = second->menu();
        ASSERT_TRUE(menu->isVisible());
        menu->actions()[0]->trigger();
        menu->close();
    });
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !sentBlocks("VIDEO OUTPUT ROUTING:").isEmpty(); }));
    // The line reads output then input, both counted from 0: "1 0" puts Cam 1 on the second
    // window. The spoken name counts from 1, hence View 2.
    EXPECT_EQ(sentBlocks("VIDEO OUTPUT ROUTING:").first(), "VIDEO OUTPUT ROUTING:\n1 0");
    EXPECT_EQ(second->accessibleName(), "View 2, showing Cam 1");
    EXPECT_EQ(panel->cellBuilds(), builds);
    // The first overlay switch is the border one, and its block is the first CONFIGURATION block
    // of this test, because choosing a source sends only routing.
    panel->overlaySwitches()[0]->click();
    ASSERT_TRUE(until([&] { return !sentBlocks("CONFIGURATION:").isEmpty(); }));
    EXPECT_TRUE(sentBlocks("CONFIGURATION:").first().contains("Display border: true"));
    screenshot(panel, "multiview-2x2");
    panel->resize(600, 900);
    settle();
    EXPECT_FALSE(panel->isTwoColumn());
    screenshot(panel, "multiview-one-column");
}

// A new layout from the unit keeps the window tiles and places them again: the menu the operator
// has open on a tile stays open through a change of columns, of count and back.
TEST_F(MultiViewPanel, AnOpenTileMenuStaysOpenWhileTheGridChangesShape)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    ASSERT_EQ(panel->windowCells().size(), 4);
    const QList<RouteTile *> before = panel->windowCells();
    // Both the tile and its menu are held by QPointer, so a rebuild shows up as null instead of a
    // dangling pointer.
    const QPointer<RouteTile> second = before[1];
    const QPointer<QMenu> menu = second->menu();
    // How many tiles share the first row.
    const auto firstRow = [&] {
        // Tiles with the same y as the first one are in its row, which measures the real placement
        // and not the number of columns asked for.
        const QList<RouteTile *> cells = panel->windowCells();
        return std::count_if(cells.begin(), cells.end(),
                             [&](RouteTile *cell) { return cell->y() == cells.first()->y(); });
    };
    // 3x3 has room for nine, but six outputs less solo and audio leave four windows: three in the
    // first row and one below. 1x2 is one column of two rows, so the count falls to 2 and then
    // returns to 4 with the last shape.
    const struct {
        const char *layout;
        qsizetype count;
        qsizetype across;
    } shapes[] = {{"3x3", 4, 3}, {"1x2", 2, 1}, {"2x2", 4, 2}};
    // The whole series of changes runs inside the timer, because the menu has to be open while the
    // grid is laid out again.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(menu && menu->isVisible());
        for (const auto &shape : shapes) {
            SCOPED_TRACE(shape.layout);
            unit.write(QByteArray("CONFIGURATION:\nLayout: ") + shape.layout + "\n\n");
            ASSERT_TRUE(until([&] { return config().value("Layout") == shape.layout; }));
            settle();
            ASSERT_TRUE(second) << "the tile was made again";
            ASSERT_EQ(panel->windowCells().size(), shape.count);
            // Only the first two tiles are compared, since 1x2 shows no more than two. The open
            // menu belongs to the second of them.
            EXPECT_EQ(panel->windowCells().mid(0, 2), before.mid(0, 2));
            EXPECT_EQ(firstRow(), shape.across);
            EXPECT_TRUE(menu && menu->isVisible()) << "the open menu closed";
        }
        if (menu)
            menu->close();
    });
    second->showMenu();
    settle();
}

// A window's tile leads with the window's name, ends that line with its number small in the
// secondary colour, and gives the source's name two lines before it cuts it.
TEST_F(MultiViewPanel, AWindowTileLeadsWithItsNameAndGivesTheSourceTwoLines)
{
    // The labels are set before open(), which starts the connection, so the long name is there
    // from the first reading.
    unit.inputLabels = {{0,
                         QStringLiteral("Camera one on the long lens at the back of the hall, where the "
                                        "balcony meets the stage and the light is poor")},
                        {1, QStringLiteral("Cam 2")}};
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    settle();
    ASSERT_EQ(panel->windowCells().size(), 4);
    for (int window : {0, 1}) {
        SCOPED_TRACE(window);
        RouteTile *tile = panel->windowCells()[window];
        // Asks the tile where it would draw each part at its present size, so the layout is tested
        // by numbers and not by pixels.
        const RouteTile::Drawn drawn = tile->drawn(tile->size());
        EXPECT_EQ(tile->face().caption, MultiViewRules::windowName(controller->state(), window));
        // The caption starts 10 px from the left edge and the number ends 10 px from the right
        // one. The checks after it keep the two from overlapping and leave 10 px under the last
        // line of text.
        EXPECT_DOUBLE_EQ(drawn.caption.left(), 10) << "the window's name comes first";
        EXPECT_DOUBLE_EQ(drawn.number.right(), tile->width() - 10) << "the number ends the line";
        EXPECT_LE(drawn.caption.right(), drawn.number.left());
        EXPECT_EQ(drawn.numberFont.pixelSize(), Font::scaled(10).pixelSize());
        EXPECT_GE(tile->height(), int(drawn.text.bottom()) + 10) << "every line drawn fits in the tile";
    }
    const RouteTile::Drawn longName = panel->windowCells()[0]->drawn(panel->windowCells()[0]->size());
    // The long name fills both lines and is cut only at the end of the second, while "Cam 2" stays
    // on one line.
    ASSERT_EQ(longName.lines.size(), 2);
    EXPECT_TRUE(longName.lines[0].startsWith(u"Camera one"));
    EXPECT_TRUE(longName.lines[1].endsWith(u"…")) << longName.lines[1].toStdString();
    EXPECT_EQ(panel->windowCells()[1]->drawn(panel->windowCells()[1]->size()).lines, QStringList{"Cam 2"});
    screenshot(panel, "multiview-long-source");
}

// On a wide window the two columns stop at the widest a panel's column takes, at the leading edge.
TEST_F(MultiViewPanel, TheTwoColumnsStopAtThePanelsWidestColumn)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    panel->resize(3200, 900);
    settle();
    ASSERT_TRUE(panel->isTwoColumn());
    // The cards are found by object name, so renaming one in the view breaks this lookup.
    for (const char *name : {"Screen Layout card", "Monitoring card", "View Windows card"}) {
        SCOPED_TRACE(name);
        const auto *card = panel->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(card, nullptr);
        // The card may sit several widgets deep, so its corner is mapped into the panel's
        // coordinates before it is compared with the panel's margins.
        const QRect shown(card->mapTo(panel, QPoint(0, 0)), card->size());
        EXPECT_GE(shown.left(), 16);
        // QRect::right() is left plus width minus one, so the limit of 1510 allows a card starting
        // at 16 to be 1495 px wide.
        EXPECT_LE(shown.right(), 16 + 1494);
    }
}

// The Monitoring rows take the chosen source to the solo output and to the audio monitor output.
TEST_F(MultiViewPanel, TheMonitoringRowsTakeToTheirOutputs)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: false\n\n");
    // Output 4 is solo and output 5 is audio, so choosing source 2 in the first row must send "4
    // 2" and source 3 in the second "5 3".
    const struct {
        const char *row;
        int source;
        QByteArray sent;
    } cases[] = {{"Solo source", 2, "VIDEO OUTPUT ROUTING:\n4 2"},
                 {"Monitored audio", 3, "VIDEO OUTPUT ROUTING:\n5 3"}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.row);
        QToolButton *row = nullptr;
        for (QToolButton *button : panel->findChildren<QToolButton *>()) {
            if (button->accessibleName() == QLatin1String(each.row))
                row = button;
        }
        ASSERT_NE(row, nullptr);
        // Cleared for each row, or first() would return the block sent by the row before.
        unit.blocks.clear();
        // QToolButton::showMenu() does not return until the menu closes, so the choice is queued
        // first and made from inside that call.
        QTimer::singleShot(0, [&] {
            QMenu *menu = row->menu();
            ASSERT_TRUE(menu->isVisible());
            ASSERT_GT(menu->actions().size(), each.source);
            menu->actions()[each.source]->trigger();
            menu->close();
        });
        row->setFocus();
        row->showMenu();
        ASSERT_TRUE(until([&] { return !sentBlocks("VIDEO OUTPUT ROUTING:").isEmpty(); }));
        EXPECT_EQ(sentBlocks("VIDEO OUTPUT ROUTING:").first(), each.sent);
        const QString chosen = MultiViewRules::sourceName(controller->state(), each.source);
        // The button text is waited for separately, since the block reaching the unit does not yet
        // mean the row shows the new source.
        ASSERT_TRUE(until([&] { return row->text() == chosen; })) << row->text().toStdString();
    }
}

// A unit reporting a layout far past what a MultiView has is refused: the picker keeps its own
// four tiles, the windows are laid out as 2x2, and the card says why.
TEST_F(MultiViewPanel, AnOversizedLayoutIsRefusedWithASentence)
{
    open("CONFIGURATION:\nLayout: 50000x1\nSolo enabled: false\n\n");
    ASSERT_NE(panel->layoutPicker(), nullptr);
    QStringList titles;
    for (LayoutOption *tile : panel->layoutPicker()->tiles())
        titles << tile->title();
    // The reported title gets no tile of its own, unlike an unusual layout within the limit, which
    // the rules add to the choices.
    EXPECT_EQ(titles, (QStringList{"Solo", "2x2", "3x3", "4x4"}));
    EXPECT_EQ(panel->windowCells().size(), 4);
    EXPECT_TRUE(panel->layoutNotice()->isVisibleTo(panel));
    EXPECT_TRUE(
        panel->layoutNotice()->text().startsWith(QStringLiteral("The unit reports the layout “50000x1”")));
    // The glyph has its own bound, whatever count it is given: 16 × 16 cells at most.
    EXPECT_LE(LayoutGlyph::cells(50000, QSizeF(38, 27)).size(), 256);
    screenshot(panel, "multiview-refused-layout");
    // The refusal is not permanent: the next layout within the limit hides the notice.
    unit.write("CONFIGURATION:\nLayout: 3x3\n\n");
    ASSERT_TRUE(until([&] { return config().value("Layout") == "3x3"; }));
    settle();
    EXPECT_FALSE(panel->layoutNotice()->isVisibleTo(panel));
}

TEST_F(MultiViewPanel, TheDemoShowsSixteenWindows)
{
    RouterConnection row;
    row.name = "Demo wall";
    row.vendor = RouterVendor::simulator;
    row.simulates = RouterVendor::blackmagicMultiView;
    // Waits for at least two destinations because the expected count below subtracts two, for solo
    // and audio.
    start(row, [&] { return controller->state().destinations.size() >= 2; });
    controller->setDeviceSetting("Layout", "4x4");
    panel = show<MultiViewView>(1200, 900);
    settle();
    // The demo may have fewer outputs than 4x4 has places, so the expected count is the smaller of
    // 16 and the outputs left for windows.
    EXPECT_EQ(panel->windowCells().size(),
              std::min<int>(16, int(controller->state().destinations.size()) - 2));
    screenshot(panel, "multiview-4x4");
}

} // namespace
