#include "links/DeskRouting.h"

#include <gtest/gtest.h>

namespace {

DeviceLink deskLink(QMap<qint64, qint64> mapping, bool passThrough,
                    std::optional<QMap<qint64, qint64>> outputs)
{
    DeviceLink link;
    link.action = DeviceLink::Route{QUuid::createUuid(), 4, 0};
    link.mapping = mapping;
    link.passesThroughUnmapped = passThrough;
    link.outputs = outputs;
    return link;
}

using Route = DeskRouting::Route;

} // namespace

TEST(DeskRouting, ReadsAButtonFromItsEntryOrPassThrough)
{
    const DeviceLink link = deskLink({{1, 5}}, false, QMap<qint64, qint64>{{1, 9}, {2, 7}});
    EXPECT_EQ(DeskRouting::route(1, link), (Route{5, 9}));
    // An output override alone routes nothing.
    EXPECT_EQ(DeskRouting::route(2, link), std::nullopt);
    EXPECT_EQ(DeskRouting::route(7, deskLink({}, true, std::nullopt)), (Route{7, 4}));
    DeviceLink tally = link;
    tally.action = DeviceLink::CameraTallyProgram{QUuid::createUuid()};
    EXPECT_EQ(DeskRouting::route(1, tally), std::nullopt);
    EXPECT_EQ(DeskRouting::setting(Route{1, 1}, 1, tally), tally);
    EXPECT_EQ(DeskRouting::explicitly(tally, {1, 2}), tally);
}

TEST(DeskRouting, SettingAndClearingButtons)
{
    struct Case {
        const char *name;
        DeviceLink link;
        std::optional<Route> route;
        QMap<qint64, qint64> mapping;
        std::optional<QMap<qint64, qint64>> outputs;
    };
    const QList<Case> cases{
        {"own output",
         deskLink({}, false, std::nullopt),
         Route{3, 6},
         {{2, 3}},
         QMap<qint64, qint64>{{2, 6}}},
        {"destination drops the override",
         deskLink({{2, 3}}, false, QMap<qint64, qint64>{{2, 6}}),
         Route{3, 4},
         {{2, 3}},
         std::nullopt},
        {"clear removes both",
         deskLink({{2, 3}, {5, 5}}, false, QMap<qint64, qint64>{{2, 6}, {5, 1}}),
         std::nullopt,
         {{5, 5}},
         QMap<qint64, qint64>{{5, 1}}},
        {"clear on empty outputs",
         deskLink({{5, 5}}, false, QMap<qint64, qint64>{}),
         std::nullopt,
         {{5, 5}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        const DeviceLink changed = DeskRouting::setting(c.route, 2, c.link);
        EXPECT_EQ(changed.mapping, c.mapping) << c.name;
        EXPECT_EQ(changed.outputs, c.outputs) << c.name;
        EXPECT_EQ(changed.id, c.link.id) << c.name;
    }
}

TEST(DeskRouting, ExplicitWritesOutPassThroughForCameraButtons)
{
    const DeviceLink passing = deskLink({{1, 8}}, true, std::nullopt);
    const DeviceLink written = DeskRouting::explicitly(passing, {1, 2, 3});
    EXPECT_EQ(written.mapping, (QMap<qint64, qint64>{{1, 8}, {2, 2}, {3, 3}}));
    EXPECT_FALSE(written.passesThroughUnmapped);
    // A button cleared afterwards sends nothing, and numbers outside the cameras stop routing.
    EXPECT_EQ(DeskRouting::route(2, DeskRouting::setting(std::nullopt, 2, written)), std::nullopt);
    EXPECT_EQ(DeskRouting::route(9, written), std::nullopt);
    // Without pass-through the link is returned as it was.
    const DeviceLink plain = deskLink({}, false, std::nullopt);
    EXPECT_EQ(DeskRouting::explicitly(plain, {1}), plain);
    // No camera buttons: the mapping stays as it was, and pass-through still ends.
    const DeviceLink none = DeskRouting::explicitly(passing, {});
    EXPECT_EQ(none.mapping, passing.mapping);
    EXPECT_FALSE(none.passesThroughUnmapped);
    EXPECT_EQ(DeskRouting::route(2, none), std::nullopt);
}
