#include "groups/RackOrder.h"
#include "groups/DeckIDAssignment.h"

#include <gtest/gtest.h>

namespace {

RouterConnection deck(const char *name, std::optional<int> deckID = std::nullopt)
{
    RouterConnection connection;
    connection.vendor = RouterVendor::blackmagicHyperDeck;
    connection.name = QString::fromUtf8(name);
    connection.deckID = deckID;
    return connection;
}

RouterConnection camera(const char *name)
{
    RouterConnection connection;
    connection.vendor = RouterVendor::panasonicCamera;
    connection.name = QString::fromUtf8(name);
    return connection;
}

QList<RouterConnection> withIDs(std::initializer_list<int> ids)
{
    QList<RouterConnection> list;
    for (int id : ids)
        list.append(deck("D", id));
    return list;
}

TEST(DeckIDAssignmentTest, Next)
{
    EXPECT_EQ(DeckIDAssignment::next({deck("A")}), 1);
    EXPECT_EQ(DeckIDAssignment::next(withIDs({3, 7})), 8);
    EXPECT_EQ(DeckIDAssignment::next(withIDs({999, 1})), 2);
    QList<RouterConnection> full;
    for (int id = 1; id <= 999; ++id)
        full.append(deck("D", id));
    EXPECT_EQ(DeckIDAssignment::next(full), std::nullopt);
}

TEST(DeckIDAssignmentTest, BatchNumbersInNameOrder)
{
    const QList<RouterConnection> batch{deck("Deck 10"), deck("Deck 2"), deck("deck 1"), camera("Cam")};
    const QHash<QUuid, int> given = DeckIDAssignment::numbering(batch, withIDs({12}));
    EXPECT_EQ(given.size(), 3);
    EXPECT_EQ(given.value(batch[2].id), 13);
    EXPECT_EQ(given.value(batch[1].id), 14);
    EXPECT_EQ(given.value(batch[0].id), 15);
    const QHash<QUuid, int> nearEnd = DeckIDAssignment::numbering(batch, withIDs({998}));
    EXPECT_EQ(nearEnd, (QHash<QUuid, int>{{batch[2].id, 999}}));
}

TEST(DeckIDAssignmentTest, StartUpNumbering)
{
    const RouterConnection left = deck("7 Left");
    const RouterConnection racked = deck("Recorder");
    const RouterConnection zero = deck("0 Zero");
    QList<RouterConnection> list = withIDs({1, 2, 5, 7});
    list += {left, racked, zero};
    const QHash<QUuid, int> given =
        DeckIDAssignment::missing(list, {{QUuid::createUuid(), QUuid::createUuid(), racked.id}});
    EXPECT_EQ(given.value(left.id), 7);
    EXPECT_EQ(given.value(racked.id), 3);
    EXPECT_EQ(given.value(zero.id), 8);

    const RouterConnection first = deck("Recorder");
    const RouterConnection second = deck("Recorder");
    QList<RouterConnection> crowded = withIDs({1, 2, 5, 999});
    crowded += {first, second};
    const QHash<QUuid, int> filled = DeckIDAssignment::missing(crowded, {});
    EXPECT_EQ(filled.value(first.id), 3);
    EXPECT_EQ(filled.value(second.id), 4);
}

TEST(DeckIDAssignmentTest, ANameStartsWithANumberOnlyWhenNoLetterOrNumberFollowsItsDigits)
{
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {QStringLiteral(" \t7 Left"), 7},
        {QStringLiteral("12"), 12},
        {QStringLiteral("7B"), std::nullopt},
        {QStringLiteral("7\u00BD"), std::nullopt},
        {QStringLiteral("Deck 7"), std::nullopt},
        // A mark on the digit makes another character; a letter beyond the basic plane still counts.
        {QStringLiteral("7\u0301 Left"), std::nullopt},
        {QStringLiteral("12") + QString::fromUcs4(U"\U0001D400"), std::nullopt},
    };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(DeckIDAssignment::leadingNumber(name), number) << name.toStdString();
}

QStringList names(const QList<RouterConnection> &list)
{
    QStringList result;
    for (const RouterConnection &c : list)
        result.append(c.name);
    return result;
}

TEST(RackOrderTest, ShownOrderAndNumbers)
{
    const QList<RouterConnection> shown =
        RackOrder::shown({camera("camera A"), deck("five", 5), deck("none"), deck("two", 2)});
    EXPECT_EQ(names(shown),
              (QStringList{QStringLiteral("two"), QStringLiteral("five"), QStringLiteral("camera A"),
                           QStringLiteral("none")}));
    EXPECT_EQ(RackOrder::printed(shown[0], 0, shown), 2);
    EXPECT_EQ(RackOrder::printed(shown[2], 2, shown), std::nullopt);
    EXPECT_EQ(RackOrder::widestPrinted(shown), 5);
    const QList<RouterConnection> cameras{camera("x"), camera("y")};
    EXPECT_EQ(RackOrder::printed(cameras[1], 1, cameras), 2);
    EXPECT_EQ(RackOrder::widestPrinted({}), 0);
    EXPECT_EQ(names(RackOrder::born({deck("Deck 10"), deck("id 9", 9), deck("Deck 2")})),
              (QStringList{QStringLiteral("id 9"), QStringLiteral("Deck 2"), QStringLiteral("Deck 10")}));
}

// Names sort as a file manager lists them in the locale in force: accented letters among their
// base letters, case ignored, digit runs by value; the C locale sorts as English does.
TEST(RackOrderTest, NamesSortInTheLocalesOrder)
{
    const QLocale before;
    const auto less = [](const char *a, const char *b) {
        return RackOrder::nameLess(QString::fromUtf8(a), QString::fromUtf8(b));
    };
    const struct {
        const char *a;
        const char *b;
        bool less;
    } english[] = {
        {"Émile", "Zulu", true},     {"Zulu", "Émile", false},    {"émile", "Frank", true},
        {"Deck 2", "Deck 10", true}, {"deck 1", "Deck 2", true},  {"DECK 3", "deck 3", false},
        {"deck 3", "DECK 3", false}, {"Ångström", "Bravo", true},
    };
    for (const QLocale &locale : {QLocale(QLocale::C), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        for (const auto &c : english)
            EXPECT_EQ(less(c.a, c.b), c.less) << c.a << " < " << c.b << " in " << locale.name().toStdString();
    }
    EXPECT_EQ(names(RackOrder::born({deck("Zulu"), deck("Émile"), deck("Bravo")})),
              (QStringList{QStringLiteral("Bravo"), QStringLiteral("Émile"), QStringLiteral("Zulu")}));

    // Swedish puts Å and Ö after Z.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_TRUE(less("Zulu", "Östen"));
    EXPECT_TRUE(less("Zulu", "Ångström"));
    QLocale::setDefault(before);
}

TEST(RackOrderTest, MovingFreeMembersAroundPlacedOnes)
{
    const QUuid a = QUuid::createUuid();
    const QUuid p = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    EXPECT_EQ(RackOrder::moving(a, 1, {a, p, b}, {p}), (QList<QUuid>{b, p, a}));
    EXPECT_EQ(RackOrder::moving(p, 0, {a, p, b}, {p}), std::nullopt);
    EXPECT_EQ(RackOrder::moving(a, 0, {a, p, b}, {p}), std::nullopt);
    EXPECT_EQ(RackOrder::moving(a, 2, {a, p, b}, {p}), std::nullopt);
}

} // namespace
