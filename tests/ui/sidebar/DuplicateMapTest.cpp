#include "ui/sidebar/DuplicateMap.h"

#include <gtest/gtest.h>

namespace {

RouterConnection at(const QString &name, const QString &host)
{
    RouterConnection record;
    record.name = name;
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = host;
    record.port = 9990;
    return record;
}

} // namespace

// A row names its one twin or counts them, without copying every entry at its address.
TEST(DuplicateMapTest, CountsTheOthersAtAnAddressAndNamesTheFirst)
{
    const QList<RouterConnection> records{at("A", "10.0.0.1"), at("B", " 10.0.0.1"), at("C", "10.0.0.1"),
                                          at("D", "10.0.0.2")};
    DuplicateMap map;
    map.build(records);
    EXPECT_EQ(map.twins(records[0]).count, 2);
    EXPECT_EQ(map.twins(records[0]).firstName, QStringLiteral("B"));
    EXPECT_EQ(map.twins(records[2]).firstName, QStringLiteral("A"));
    EXPECT_EQ(map.twins(records[3]).count, 0);
    // An edited copy at another address is counted against the entries there.
    RouterConnection moved = records[3];
    moved.host = QStringLiteral("10.0.0.1");
    EXPECT_EQ(map.twins(moved).count, 3);
    EXPECT_EQ(map.twins(moved).firstName, QStringLiteral("A"));
}
