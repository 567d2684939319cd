#include "StoreFiles.h"

#include "core/RouterDriver.h"
#include "groups/LabelStore.h"
#include "groups/PortRef.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class LabelStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.file(QStringLiteral("labels.json")); }
    StoreFolder folder;
};

TEST_F(LabelStoreTest, LoadsTheFileFormAndIgnoresLowerCaseKeys)
{
    folder.put(
        QStringLiteral("labels.json"),
        R"({"0A1B2C3D-0000-4000-8000-000000000001":{"sources":{"0":"Cam 1","7":"Seven"},"destinations":{"12":"Monitor"}},
                   "0a1b2c3d-0000-4000-8000-000000000002":{"sources":{"0":"lower"},"destinations":{}}})");
    LabelStore store(path());
    const PortLabels labels = store.labels(router);
    EXPECT_EQ(labels.source(7), QStringLiteral("Seven"));
    EXPECT_EQ(labels.destination(12), QStringLiteral("Monitor"));
    EXPECT_EQ(labels.source(1), std::nullopt);
    EXPECT_TRUE(store.labels(uuid("0A1B2C3D-0000-4000-8000-000000000002")).isEmpty());
    EXPECT_EQ(store.byConnection().size(), 2);
}

TEST_F(LabelStoreTest, AnEntryWithoutDestinationsSetsTheWholeFileAside)
{
    folder.put(QStringLiteral("labels.json"),
               R"({"0A1B2C3D-0000-4000-8000-000000000001":{"sources":{"0":"A"}}})");
    LabelStore store(path());
    EXPECT_TRUE(store.byConnection().isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("labels.json.corrupt")));
    EXPECT_FALSE(folder.exists(QStringLiteral("labels.json")));
}

TEST_F(LabelStoreTest, SetTrimsRemovesBlankAndRoundTrips)
{
    {
        LabelStore store(path());
        store.set(QStringLiteral("  Camera 1 \n"), PortKind::source, 0, router);
        store.set(QStringLiteral("Desk"), PortKind::destination, 3, router);
        store.set(QStringLiteral("Gone"), PortKind::source, 5, router);
        store.set(QStringLiteral(" \n "), PortKind::source, 5, router);
    }
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("labels.json")));
    const QJsonObject entry = folder.json(QStringLiteral("labels.json")).object().value(routerKey).toObject();
    EXPECT_EQ(entry.value(QLatin1StringView("sources")).toObject(),
              (QJsonObject{{QStringLiteral("0"), QStringLiteral("Camera 1")}}));
    LabelStore reloaded(path());
    EXPECT_EQ(reloaded.labels(router).destination(3), QStringLiteral("Desk"));

    reloaded.set(std::nullopt, PortKind::source, 0, router);
    reloaded.set(std::nullopt, PortKind::destination, 3, router);
    EXPECT_TRUE(folder.json(QStringLiteral("labels.json")).object().isEmpty());
}

TEST_F(LabelStoreTest, MergeSkipsBlankLabelsAndImportAllCopiesOver)
{
    LabelStore store(path());
    store.set(QStringLiteral("Kept"), PortKind::source, 1, router);
    store.merge(ParsedLabels{{{1, QStringLiteral("  ")}, {2, QStringLiteral(" Two ")}}, {}}, router);
    EXPECT_EQ(store.labels(router).source(1), QStringLiteral("Kept"));
    EXPECT_EQ(store.labels(router).source(2), QStringLiteral("Two"));

    LabelStore::Map incoming;
    incoming.insert(routerKey, PortLabels{{{QStringLiteral("1"), QStringLiteral("New")}}, {}});
    incoming.insert(QStringLiteral("EMPTY"), PortLabels{});
    EXPECT_EQ(store.importAll(incoming), 2);
    EXPECT_EQ(store.labels(router).source(1), QStringLiteral("New"));
    EXPECT_EQ(store.labels(router).source(2), QStringLiteral("Two"));
    EXPECT_TRUE(LabelStore(path()).byConnection().contains(QStringLiteral("EMPTY")));
}

TEST_F(LabelStoreTest, SetAllWritesOnceAndAnyNameReadsBackAsJson)
{
    const QList<QString> names{QStringLiteral("say \"hi\""), QStringLiteral("back\\slash"),
                               QStringLiteral("tab\there"), QString::fromUtf8("Kamera – Süd 🎥"),
                               QString(QChar(0x01)) + QStringLiteral("bell")};
    QList<PortLabel> sources;
    for (int i = 0; i < names.size(); ++i)
        sources.append(PortLabel{i, names[i]});
    LabelStore store(path());
    store.set(QStringLiteral("Old"), PortKind::destination, 1, router);
    int saves = 0;
    QObject::connect(&store, &LabelStore::changed, [&saves] { ++saves; });
    store.setAll(sources, {PortLabel{1, QStringLiteral(" ")}, PortLabel{2, QStringLiteral("Desk")}}, router);
    EXPECT_EQ(saves, 1);

    // Qt's own reader takes the file, and every name comes back as written.
    const QJsonObject entry = folder.json(QStringLiteral("labels.json")).object().value(routerKey).toObject();
    EXPECT_EQ(entry.value(QLatin1StringView("sources")).toObject().size(), names.size());
    const PortLabels reloaded = LabelStore(path()).labels(router);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(reloaded.source(i), names[i].trimmed()) << i;
    EXPECT_EQ(reloaded.destination(1), std::nullopt) << "a blank name removes the override";
    EXPECT_EQ(reloaded.destination(2), QStringLiteral("Desk"));
}

TEST(PortRefTest, IdentityText)
{
    EXPECT_EQ((PortRef{PortKind::destination, 12}.id()), QStringLiteral("destination-12"));
    EXPECT_EQ((PortRef{PortKind::source, 3}.id()), QStringLiteral("source-3"));
}

} // namespace
