#include "StoreFiles.h"

#include "groups/PanelStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class PanelStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.file(QStringLiteral("panels.json")); }
    StoreFolder folder;
};

SubPanel panel(const char *name)
{
    return SubPanel{QUuid::createUuid(), QString::fromUtf8(name), {1}, {2}};
}

QStringList names(const QList<SubPanel> &panels)
{
    QStringList result;
    for (const SubPanel &p : panels)
        result.append(p.name);
    return result;
}

TEST_F(PanelStoreTest, ReadsCleanedIndexListsWithoutRewritingThem)
{
    const QByteArray file = R"({"panels":{"0A1B2C3D-0000-4000-8000-000000000001":[
        {"id":"22222222-0000-4000-8000-000000000001","name":"Studio","sourceIndices":[5,2,5,9],"destinationIndices":[]}]},
        "active":{"0A1B2C3D-0000-4000-8000-000000000001":"22222222-0000-4000-8000-000000000001"}})";
    folder.put(QStringLiteral("panels.json"), file);
    PanelStore store(path());
    const QList<SubPanel> panels = store.panels(router);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].sourceIndices, (QList<int>{2, 5, 9}));
    EXPECT_EQ(store.panels().value(routerKey).first().sourceIndices, (QList<int>{5, 2, 5, 9}));
    EXPECT_EQ(store.activeID(router), uuid("22222222-0000-4000-8000-000000000001"));
}

TEST_F(PanelStoreTest, AFileWithoutActiveIsSetAside)
{
    folder.put(QStringLiteral("panels.json"), R"({"panels":{}})");
    PanelStore store(path());
    EXPECT_TRUE(store.panels().isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("panels.json.corrupt")));
}

TEST_F(PanelStoreTest, EditsRoundTripThroughTheFile)
{
    PanelStore store(path());
    SubPanel a = panel("A");
    const SubPanel b = panel("B");
    const SubPanel c = panel("C");
    store.upsert(a, router);
    store.upsert(b, router);
    store.upsert(c, router);
    a.name = QStringLiteral("A2");
    store.upsert(a, router);
    store.setActiveID(b.id, router);
    store.move({0}, 3, router);
    EXPECT_EQ(names(PanelStore(path()).panels(router)),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A2")}));

    store.remove(c.id, router);
    EXPECT_EQ(store.activeID(router), b.id);
    store.remove(b.id, router);
    EXPECT_EQ(store.activeID(router), std::nullopt);
    store.remove(a.id, router);
    const QJsonObject written = folder.json(QStringLiteral("panels.json")).object();
    EXPECT_TRUE(written.value(QLatin1StringView("panels")).toObject().isEmpty());
    EXPECT_TRUE(written.value(QLatin1StringView("active")).toObject().isEmpty());
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("panels.json")));
}

TEST_F(PanelStoreTest, ImportCountsEveryPanelAndKeepsAnExistingActiveMark)
{
    PanelStore store(path());
    const SubPanel a = panel("A");
    store.upsert(a, router);
    store.setActiveID(a.id, router);
    SubPanel renamed = a;
    renamed.name = QStringLiteral("Renamed");
    const QUuid other = QUuid::createUuid();
    const int count = store.importAll({{routerKey, {renamed, panel("B")}}},
                                      {{routerKey, other}, {QStringLiteral("NEW"), other}});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names(store.panels(router)), (QStringList{QStringLiteral("Renamed"), QStringLiteral("B")}));
    EXPECT_EQ(store.activeID(router), a.id);
    EXPECT_EQ(PanelStore(path()).active().value(QStringLiteral("NEW")), other);
}

} // namespace
