/*
 * Checks how a SalvoStore reads, changes and writes its JSON file, which maps a device key to an
 * array of salvos. Each test gets its own temporary folder, builds a store on salvos.json there,
 * and then looks either at what the store returns or at the raw file. Reading the file apart from
 * the store is what shows that a change reached the disk and in which shape.
 */
#include "StoreFiles.h"

#include "groups/SalvoStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QUuid panelA = uuid("0A1B2C3D-0000-4000-8000-0000000000AA");

class SalvoStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.file(QStringLiteral("salvos.json")); }
    QJsonArray fileList() const
    {
        // A missing file or key ends as an empty array here, so a wrong key shows up as a failed
        // expectation on the entries, not as a crash.
        return folder.json(QStringLiteral("salvos.json")).object().value(routerKey).toArray();
    }
    StoreFolder folder;
};

// Each call makes a new id, so two salvos from here can only match by name and panel. The date is
// a whole number of seconds, which lets a salvo compare equal after a trip through the file.
Salvo salvo(const char *name, std::optional<QUuid> panelID = std::nullopt, int source = 1)
{
    return Salvo{QUuid::createUuid(),
                 QString::fromUtf8(name),
                 {Route{0, 2, source}},
                 QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC),
                 panelID};
}

TEST_F(SalvoStoreTest, LoadsReferenceDateNumbersAndOptionalKeys)
{
    folder.put(QStringLiteral("salvos.json"),
               R"({"0A1B2C3D-0000-4000-8000-000000000001":[
                   {"id":"11111111-0000-4000-8000-000000000001","name":"Morning","routes":[{"level":0,"destination":3,"source":7}],
                    "savedAt":700000000.5,"panelID":"0A1B2C3D-0000-4000-8000-0000000000AA","extra":1},
                   {"id":"11111111-0000-4000-8000-000000000002","name":"Bare","routes":[],"savedAt":null}]})");
    SalvoStore store(path());
    const QList<Salvo> salvos = store.salvos(router);
    ASSERT_EQ(salvos.size(), 2);
    EXPECT_EQ(salvos[0].routes, (QList<Route>{Route{0, 3, 7}}));
    // The file counts seconds from 2001-01-01 UTC, which is 978307200 s in Unix time. 700000000.5
    // therefore becomes 978307200000 + 700000000500 ms, and the half second must survive.
    EXPECT_EQ(salvos[0].savedAt, QDateTime::fromMSecsSinceEpoch(978307200000LL + 700000000500LL, Qt::UTC));
    EXPECT_EQ(salvos[0].panelID, panelA);
    EXPECT_EQ(salvos[1].savedAt, std::nullopt);
    EXPECT_EQ(salvos[1].panelID, std::nullopt);
}

TEST_F(SalvoStoreTest, BadFilesAreSetAsideAndEmptyObjectLoads)
{
    // Each unreadable file is kept beside the ones before it.
    int kept = 0;
    // Three ways to be unreadable: no bytes at all, an entry without its routes, and a savedAt
    // that is text where a number is expected.
    for (
        const QByteArray &bad :
        {QByteArray(""), QByteArray(R"({"K":[{"id":"11111111-0000-4000-8000-000000000001","name":"x"}]})"),
         QByteArray(
             R"({"K":[{"id":"11111111-0000-4000-8000-000000000001","name":"x","routes":[],"savedAt":"2024-01-01T00:00:00Z"}]})")}) {
        folder.put(QStringLiteral("salvos.json"), bad);
        SalvoStore store(path());
        EXPECT_TRUE(store.byConnection().isEmpty());
        // The first file set aside gets the plain .corrupt name and later ones carry their count:
        // salvos.json.corrupt, salvos.json.2.corrupt, salvos.json.3.corrupt.
        EXPECT_EQ(folder.contents(++kept == 1 ? QStringLiteral("salvos.json.corrupt")
                                              : QStringLiteral("salvos.json.%1.corrupt").arg(kept)),
                  bad);
    }
    folder.put(QStringLiteral("salvos.json"), "{}");
    SalvoStore fine(path());
    EXPECT_TRUE(folder.exists(QStringLiteral("salvos.json")));
}

TEST_F(SalvoStoreTest, AddReplacesSameNameOnSamePanelAndRoundTrips)
{
    SalvoStore store(path());
    const Salvo first = salvo("Show");
    store.add(first, router);
    // Same name and no panel, as with the first: the routes are replaced, while the first salvo's
    // id and place in the list stay. The next two differ by case or by panel, so they are added as
    // entries of their own.
    store.add(salvo("Show", std::nullopt, 9), router);
    store.add(salvo("show"), router);
    store.add(salvo("Show", panelA), router);
    Salvo undated = salvo("Undated");
    undated.savedAt.reset();
    store.add(undated, router);

    // A second store on the same path has only the file to go by, so comparing it with the first
    // proves the round trip.
    const QList<Salvo> salvos = SalvoStore(path()).salvos(router);
    ASSERT_EQ(salvos.size(), 4);
    EXPECT_EQ(salvos[0].id, first.id);
    EXPECT_EQ(salvos[0].routes, (QList<Route>{Route{0, 2, 9}}));
    EXPECT_EQ(salvos, store.salvos(router));
    // Entry 3 is the undated one, after Show, show and the panel's Show. Values that aren't set
    // leave their key out; they aren't written as null.
    const QJsonObject written = fileList().at(3).toObject();
    EXPECT_FALSE(written.contains(QLatin1StringView("savedAt")));
    EXPECT_FALSE(written.contains(QLatin1StringView("panelID")));
    EXPECT_TRUE(fileList().at(0).toObject().value(QLatin1StringView("savedAt")).isDouble());
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("salvos.json")));
}

TEST_F(SalvoStoreTest, UnknownIdsWriteNothingAndEmptiedDevicesLoseTheirKey)
{
    SalvoStore store(path());
    const Salvo onPanel = salvo("P", panelA);
    store.add(onPanel, router);
    store.add(salvo("Free"), router);
    const QByteArray before = folder.contents(QStringLiteral("salvos.json"));
    store.rename(QUuid::createUuid(), QStringLiteral("x"), router);
    store.update(QUuid::createUuid(), {}, std::nullopt, router);
    EXPECT_EQ(folder.contents(QStringLiteral("salvos.json")), before);

    // Takes only the salvos on panelA, so Free is left and is the one removed next. Once it goes,
    // the device's key goes too.
    store.removeAll(panelA, router);
    ASSERT_EQ(store.salvos(router).size(), 1);
    store.remove(store.salvos(router).first().id, router);
    EXPECT_FALSE(folder.json(QStringLiteral("salvos.json")).object().contains(routerKey));

    SalvoStore::Map incoming;
    incoming.insert(routerKey, {onPanel});
    incoming.insert(QStringLiteral("OTHER"), {});
    // The salvo counts as new because removeAll took it out above. Two keys holding one salvo
    // between them give 1, yet the empty OTHER list is still written, unlike a device emptied by
    // remove.
    EXPECT_EQ(store.importAll(incoming), 1);
    EXPECT_TRUE(folder.json(QStringLiteral("salvos.json")).object().value(QStringLiteral("OTHER")).isArray());
}

} // namespace
