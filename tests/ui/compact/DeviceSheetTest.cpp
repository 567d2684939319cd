// The compact device sheet's facts for each kind of device, and its connection button.
#include "CompactFixture.h"

#include "ui/compact/PhoneDeviceFacts.h"
#include "ui/compact/PhoneDeviceSheet.h"
#include "ui/routelog/ConnectionButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

namespace {
using PhoneDeviceFacts::Row;
using PhoneDeviceFacts::Section;

// Keeps the order of the sections, so comparing the result checks their sequence as well as which
// ones are present.
QStringList headers(const QList<Section> &sections)
{
    QStringList found;
    for (const Section &section : sections)
        found << section.header;
    return found;
}

// Returns a copy of the first row with this title, searching the sections in order, or nothing
// when no section has one. Tests use the empty result to show that a row is absent; reading
// through the arrow needs the row to be there.
std::optional<Row> row(const QList<Section> &sections, const QString &title)
{
    for (const Section &section : sections) {
        for (const Row &row : section.rows) {
            if (row.title == title)
                return row;
        }
    }
    return std::nullopt;
}
} // namespace

TEST(PhoneDeviceSheet, FactsFollowTheKindOfDevice)
{
    // One device and the facts expected of it. The model row is compared whole, including its
    // colour, and simulates is set just for the simulator.
    struct Case {
        QString what;
        RouterVendor vendor;
        std::optional<RouterVendor> simulates;
        QString model;
        QStringList headers;
        Row modelRow;
        QString type;
    };
    const QString hub = RouterVendors::displayName(RouterVendor::blackmagicVideohub);
    // The vendor alone does not decide the result. The multiview case has the same vendor as the
    // router, yet its model name changes the type to "MultiView" and removes the Matrix section.
    // The simulator takes its type from the vendor it simulates, with " demo" added. An empty
    // model falls back to the vendor's display name in the tertiary colour.
    const QList<Case> cases{
        {QStringLiteral("router"),
         RouterVendor::blackmagicVideohub,
         std::nullopt,
         QStringLiteral("Smart Videohub 12x12"),
         {QStringLiteral("Device"), QStringLiteral("Matrix"), QStringLiteral("Connection")},
         {QStringLiteral("Model"), QStringLiteral("Smart Videohub 12x12")},
         RouterVendors::shortName(RouterVendor::blackmagicVideohub)},
        {QStringLiteral("switcher"),
         RouterVendor::blackmagicATEM,
         std::nullopt,
         QStringLiteral("ATEM Mini"),
         {QStringLiteral("Device"), QStringLiteral("Connection")},
         {QStringLiteral("Model"), QStringLiteral("ATEM Mini")},
         RouterVendors::shortName(RouterVendor::blackmagicATEM)},
        {QStringLiteral("multiview model"),
         RouterVendor::blackmagicVideohub,
         std::nullopt,
         QStringLiteral("Blackmagic MULTIVIEW 16"),
         {QStringLiteral("Device"), QStringLiteral("Connection")},
         {QStringLiteral("Model"), QStringLiteral("Blackmagic MULTIVIEW 16")},
         QStringLiteral("MultiView")},
        {QStringLiteral("simulator"),
         RouterVendor::simulator,
         RouterVendor::blackmagicVideohub,
         QStringLiteral("Virtual 6×6"),
         {QStringLiteral("Device"), QStringLiteral("Matrix"), QStringLiteral("Connection")},
         {QStringLiteral("Model"), QStringLiteral("Virtual 6×6")},
         RouterVendors::shortName(RouterVendor::blackmagicVideohub) + QStringLiteral(" demo")},
        {QStringLiteral("empty model"),
         RouterVendor::blackmagicVideohub,
         std::nullopt,
         QString(),
         {QStringLiteral("Device"), QStringLiteral("Matrix"), QStringLiteral("Connection")},
         {QStringLiteral("Model"), hub, SystemColor::tertiaryLabel},
         RouterVendors::shortName(RouterVendor::blackmagicVideohub)},
    };
    for (const Case &c : cases) {
        // Every case gets six ports a side, the switcher and the multiview included, so a missing
        // Matrix section comes from the kind of device and not from an empty matrix.
        RouterState state = ScriptedRouter::state(6, 1);
        state.model = c.model;
        // The constructor connects and delivers the state, which is why the status reads Online.
        // The router is destroyed at the end of each pass, so the real drivers are registered
        // again before the next case replaces one.
        ScriptedRouter router(state, c.vendor, c.simulates);
        RouterController *controller = router.controller.get();
        const QList<Section> facts = PhoneDeviceFacts::sections(*controller);
        EXPECT_EQ(headers(facts), c.headers) << c.what.toStdString();
        EXPECT_EQ(row(facts, QStringLiteral("Model")), c.modelRow) << c.what.toStdString();
        EXPECT_EQ(row(facts, QStringLiteral("Type"))->value, c.type) << c.what.toStdString();
        EXPECT_EQ(row(facts, QStringLiteral("Status"))->value, QStringLiteral("Online"))
            << c.what.toStdString();
        EXPECT_EQ(facts.last().footer,
                  QStringLiteral(
                      "Disconnecting stops this app talking to the device. Routing already on air is not "
                      "affected."));
    }
}

TEST(PhoneDeviceSheet, MatrixRowsFollowPortsPanelAndLevels)
{
    // With no ports on either side the size is unknown and shown as "not reported" rather than as
    // 0 × 0.
    RouterState state = ScriptedRouter::state(0, 1);
    ScriptedRouter empty(state);
    auto facts = PhoneDeviceFacts::sections(*empty.controller);
    EXPECT_EQ(row(facts, QStringLiteral("Size")),
              (Row{QStringLiteral("Size"), QStringLiteral("not reported"), SystemColor::tertiaryLabel}));
    EXPECT_EQ(row(facts, QStringLiteral("Scope"))->value, QStringLiteral("Full Router"));
    EXPECT_FALSE(row(facts, QStringLiteral("Showing")));
    EXPECT_FALSE(row(facts, QStringLiteral("Levels")));

    RouterState outs = ScriptedRouter::state(12, 1);
    // One empty side still counts as a reported size: 12 destinations without sources read "0 in ×
    // 12 out".
    outs.sources.clear();
    // This router installs its own clock and driver while the first one still exists, so the facts
    // of the first are read before this point.
    ScriptedRouter router(outs);
    // Level 4 is not among the levels in the state, which holds level 0 alone, so the expected
    // name is taken from the controller instead of being written out.
    router.controller->setPrimaryLevel(4);
    // The breakaway set holds just the primary level, which gives the "this level only" wording.
    router.controller->setBreakawayLevels({4});
    facts = PhoneDeviceFacts::sections(*router.controller);
    EXPECT_EQ(row(facts, QStringLiteral("Size"))->value, QStringLiteral("0 in × 12 out"));
    EXPECT_EQ(row(facts, QStringLiteral("Level"))->value, router.controller->levelName(4));
    EXPECT_EQ(
        row(facts, QStringLiteral("Levels")),
        (Row{QStringLiteral("Levels"), QStringLiteral("Breakaway — this level only"), SystemColor::orange}));
}

TEST(PhoneDeviceSheet, ConnectionButtonDisconnectsAndTheSheetStays)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    // Declared after the router so that it is destroyed first. The window owns the sheet and takes
    // it down while the controller the sheet refers to is still alive.
    CompactWindow shell;
    shell.window.show();
    auto *sheet = new PhoneDeviceSheet(controller, &shell.window);
    sheet->open();
    QApplication::processEvents();
    // The same pointer is read again after the click, so the button has to change its text in
    // place and not be replaced.
    auto *button = sheet->findChild<ConnectionButton *>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Disconnect"));
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("connectionFooter")));
    button->click();
    router.settle(0);
    EXPECT_TRUE(controller.status().is<ConnectionStatus::Disconnected>());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Connect"));
    // Gives the sheet another pass of events before the search, as a label still waiting to be
    // deleted would be found by its object name.
    QApplication::processEvents();
    EXPECT_FALSE(sheet->findChild<QLabel *>(QStringLiteral("connectionFooter")));
}
