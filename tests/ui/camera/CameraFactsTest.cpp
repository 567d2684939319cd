/*
 * Checks how setting text becomes a camera roster, an online set and a selected number, how a
 * preset scope is derived from a record id, and what facts a controller yields before it connects.
 * The parsing and scope checks call static functions on literals, so they need no controller. A
 * last check runs a list of symbol names against the icon set.
 */
#include "ui/camera/CameraFacts.h"
#include "control/RouterController.h"
#include "ui/camera/CameraView.h"
#include "ui/design/SymbolIcon.h"

#include <gtest/gtest.h>

TEST(CameraFacts, RosterOnlineSelectionAndNumbers)
{
    // Entries split at semicolons. The one with x for a number and the blank one drop out, while a
    // bare 3 gets the name Camera 3. Only the first bar separates number from name, so Back|Left
    // stays whole, and the order of the text is kept.
    const QList<CameraFacts::Head> roster =
        CameraFacts::parseRoster(QStringLiteral("1|Front;x|Bad;;3;2|Back|Left"));
    const QList<CameraFacts::Head> expected = {{1, "Front"}, {3, "Camera 3"}, {2, "Back|Left"}};
    EXPECT_EQ(roster, expected);
    // The blank, the word and the 4 with a space before it are skipped without spoiling their
    // neighbours; a plus or minus sign is accepted.
    EXPECT_EQ(CameraFacts::parseOnline(QStringLiteral("1,,x,+3, 4,-2")), (QSet<qint64>{1, 3, -2}));

    // Absent text and text that is not wholly a number fall back to 1, as does a value one past
    // the qint64 maximum.
    const struct {
        std::optional<QString> text;
        qint64 selected;
    } selections[] = {{std::nullopt, 1},
                      {"", 1},
                      {"2", 2},
                      {"+7", 7},
                      {" 3", 1},
                      {"3a", 1},
                      {"-", 1},
                      {"9223372036854775807", 9223372036854775807},
                      {"9223372036854775808", 1}};
    for (const auto &one : selections)
        EXPECT_EQ(CameraFacts::parseSelected(one.text), one.selected)
            << one.text.value_or("none").toStdString();
    // The minimum has no positive counterpart in qint64, so a parser that collects the digits
    // first and negates afterwards would overflow here.
    EXPECT_EQ(CameraFacts::decimal(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
}

TEST(CameraFacts, ScopesAndLayoutWidths)
{
    const QUuid record = QUuid::fromString(QStringLiteral("{6E0C1F24-7A51-4B33-9D0A-1C2B3D4E5F10}"));
    // With 1 as the second argument the record id comes back untouched, even for number 2.
    EXPECT_EQ(CameraFacts::scopeFor(record, 1, 2), record);
    const QUuid head1 = CameraFacts::scopeFor(record, 2, 1);
    const QUuid head2 = CameraFacts::scopeFor(record, 2, 2);
    EXPECT_EQ(head1.toRfc4122().back(), char(0x11));
    EXPECT_EQ(head2.toRfc4122().back(), char(0x12));
    EXPECT_EQ(head1.toRfc4122().left(15), record.toRfc4122().left(15));
    // Only the low byte of the number reaches the id: 257 is 0x101, which leaves 1, so it lands on
    // the scope of head 1.
    EXPECT_EQ(CameraFacts::scopeFor(record, 2, 257), head1);

    // Zero width does not count as narrow; 820 is the first width past the single column.
    EXPECT_FALSE(CameraFacts::oneColumn(0));
    EXPECT_TRUE(CameraFacts::oneColumn(819));
    EXPECT_FALSE(CameraFacts::oneColumn(820));
}

TEST(CameraFacts, ANonRigDriverGetsTheFallbackHead)
{
    RouterConnection row;
    row.vendor = RouterVendor::simulator;
    RouterController controller(row, nullptr, nullptr, nullptr);
    const CameraFacts facts = CameraFacts::derive(controller);
    EXPECT_EQ(facts.capabilities, CameraFacts::fallbackCapabilities());
    // Keeps the equality above from passing on an empty fallback.
    EXPECT_NE(facts.capabilities, CameraCapabilities{});
    EXPECT_EQ(facts.capabilities.presetCount, 10);
    EXPECT_EQ(facts.shading, CameraShadingCapability::none());
    EXPECT_EQ(facts.gate, QStringLiteral("Not connected."));
    EXPECT_EQ(facts.presetScope, row.id);
}

TEST(CameraSymbols, EverySymbolOfThePanelIsDrawn)
{
    for (const char *symbol : {"dpad",
                               "magnifyingglass",
                               "camera.metering.spot",
                               "square.grid.2x2",
                               "thermometer.sun",
                               "camera.aperture",
                               "paintpalette",
                               "exclamationmark.triangle.fill",
                               "arrow.up",
                               "arrow.down",
                               "arrow.left",
                               "arrow.right",
                               "arrow.up.left",
                               "arrow.up.right",
                               "arrow.down.left",
                               "arrow.down.right",
                               "stop.fill",
                               "plus.magnifyingglass",
                               "minus.magnifyingglass",
                               "arrow.down.left.and.arrow.up.right",
                               "arrow.up.right.and.arrow.down.left",
                               "dial.high",
                               "camera.shutter.button",
                               "ellipsis",
                               "circle",
                               "eye.fill",
                               "dot.radiowaves.left.and.right",
                               "record.circle.fill",
                               "record.circle",
                               "plus",
                               "minus"})
        EXPECT_TRUE(SymbolIcon::covers(QString::fromLatin1(symbol))) << symbol;
}
