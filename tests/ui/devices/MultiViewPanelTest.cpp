// The MultiView panel over the Videohub driver and a unit on loopback, and over the demo.
#include "../../drivers/router/videohub/VideohubFixture.h"
#include "DevicePanelRig.h"
#include "app/LookChecks.h"
#include "ui/design/LayoutPicker.h"
#include "ui/design/SymbolView.h"
#include "ui/devices/MultiViewView.h"
#include "ui/devices/RouteTile.h"

#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

struct MultiViewPanel : DevicePanelRig {
    VideohubFixture unit;
    MultiViewView *panel = nullptr;

    void open(const QByteArray &configuration)
    {
        unit.inputs = 4;
        unit.outputs = 6;
        unit.routing = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {5, 1}};
        unit.locks.clear();
        start(record("Wall", RouterVendor::blackmagicMultiView, unit.port()),
              [&] { return controller->state().destinations.size() == 6; });
        unit.write(configuration);
        ASSERT_TRUE(until([&] { return config().contains("Layout"); }));
        panel = show<MultiViewView>(1100, 700);
    }
    // The blocks sent after the connection's own questions.
    QList<QByteArray> sentBlocks(const QByteArray &head) const
    {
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
    ASSERT_EQ(panel->windowCells().size(), 4);
    screenshot(panel, "multiview-solo");
    LayoutOption *grid3 = nullptr;
    for (LayoutOption *tile : panel->layoutPicker()->tiles()) {
        if (tile->accessibleName().startsWith("3x3") || tile->text() == "3x3")
            grid3 = tile;
    }
    ASSERT_NE(grid3, nullptr);
    grid3->click();
    ASSERT_TRUE(until([&] { return sentBlocks("CONFIGURATION:").size() >= 2; }));
    const auto sent = sentBlocks("CONFIGURATION:");
    EXPECT_TRUE(sent[0].contains("Solo enabled: false")) << sent[0].toStdString();
    EXPECT_TRUE(sent[1].contains("Layout: 3x3")) << sent[1].toStdString();
}

// Solo's notice and the window whose source the monitor output carries show their symbols from
// the icon table, not typed into their text.
TEST_F(MultiViewPanel, TheSoloNoticeAndTheHeardWindowCarryTheirSymbols)
{
    open("CONFIGURATION:\nLayout: 2x2\nSolo enabled: true\n\n");
    ASSERT_EQ(panel->windowCells().size(), 4);
    const auto *solo = panel->soloNotice()->parentWidget()->findChild<SymbolView *>();
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->symbol(), "rectangle.inset.filled");
    EXPECT_TRUE(solo->isVisible());
    // The audio output (the last) takes input 2, which window 2 shows too.
    for (int window = 0; window < 4; ++window) {
        SCOPED_TRACE(window);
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
    const QPointer<MultiViewLayoutPicker> picker = panel->layoutPicker();
    ASSERT_TRUE(picker);
    const auto tile = [&](const QString &title) -> LayoutOption * {
        for (LayoutOption *each : picker->tiles())
            if (each->title() == title)
                return each;
        return nullptr;
    };
    ASSERT_TRUE(tile("2x2") && tile("3x3"));
    EXPECT_TRUE(tile("2x2")->isSelected());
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
    const int builds = panel->cellBuilds();
    QTimer::singleShot(0, [&] {
        QMenu *menu = second->menu();
        ASSERT_TRUE(menu->isVisible());
        menu->actions()[0]->trigger();
        menu->close();
    });
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !sentBlocks("VIDEO OUTPUT ROUTING:").isEmpty(); }));
    EXPECT_EQ(sentBlocks("VIDEO OUTPUT ROUTING:").first(), "VIDEO OUTPUT ROUTING:\n1 0");
    EXPECT_EQ(second->accessibleName(), "View 2, showing Cam 1");
    EXPECT_EQ(panel->cellBuilds(), builds);
    panel->overlaySwitches()[0]->click();
    ASSERT_TRUE(until([&] { return !sentBlocks("CONFIGURATION:").isEmpty(); }));
    EXPECT_TRUE(sentBlocks("CONFIGURATION:").first().contains("Display border: true"));
    screenshot(panel, "multiview-2x2");
    panel->resize(600, 900);
    settle();
    EXPECT_FALSE(panel->isTwoColumn());
    screenshot(panel, "multiview-one-column");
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
    EXPECT_EQ(titles, (QStringList{"Solo", "2x2", "3x3", "4x4"}));
    EXPECT_EQ(panel->windowCells().size(), 4);
    EXPECT_TRUE(panel->layoutNotice()->isVisibleTo(panel));
    EXPECT_TRUE(
        panel->layoutNotice()->text().startsWith(QStringLiteral("The unit reports the layout “50000x1”")));
    EXPECT_LE(LayoutGlyph::cells(50000, QSizeF(38, 27)).size(), 256);
    screenshot(panel, "multiview-refused-layout");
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
    start(row, [&] { return controller->state().destinations.size() >= 2; });
    controller->setDeviceSetting("Layout", "4x4");
    panel = show<MultiViewView>(1200, 900);
    settle();
    EXPECT_EQ(panel->windowCells().size(),
              std::min<int>(16, int(controller->state().destinations.size()) - 2));
    screenshot(panel, "multiview-4x4");
}

} // namespace
