#include "ControllerFixture.h"

#include "ui/controller/LinkEditorModel.h"

namespace {

using Row = std::pair<qint64, qint64>;

QList<Row> pairs(const QList<LinkEditorModel::MapRow> &rows)
{
    QList<Row> out;
    for (const auto &row : rows)
        out.append({row.from, row.to});
    return out;
}

QList<Row> oneToOne(qint64 from, qint64 to)
{
    QList<Row> out;
    for (qint64 b = from; b <= to; ++b)
        out.append({b, b});
    return out;
}

} // namespace

class LinkEditorModelTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        panel = record(RouterVendor::simulator, "Desk", RouterVendor::panasonicController);
        panel.controllerCameraCountRaw = 12;
        add(panel);
        router = add(record(RouterVendor::simulator, "Hub"));
        atem = add(record(RouterVendor::simulator, "Studio ATEM", RouterVendor::blackmagicATEM));
    }

    std::unique_ptr<LinkEditorModel> open(const DeviceLink &link)
    {
        auto model = std::make_unique<LinkEditorModel>(*store, panel, link, engine.get());
        model->load();
        return model;
    }

    DeviceLink routeLink(QMap<qint64, qint64> mapping, bool passes = true)
    {
        DeviceLink link;
        link.trigger = DeviceLink::ControllerSelection{panel.id};
        link.action = DeviceLink::Route{router.id, 1, 0};
        link.mapping = mapping;
        link.passesThroughUnmapped = passes;
        return link;
    }

    DeviceLink tallyOn(const QUuid &rig, QMap<qint64, qint64> mapping = {})
    {
        DeviceLink link;
        link.trigger = DeviceLink::SwitcherProgram{atem.id};
        link.action = DeviceLink::CameraTallyProgram{rig};
        link.mapping = mapping;
        link.passesThroughUnmapped = true;
        return link;
    }

    void setCount(int count) { store->setControllerCameraCount(count, panel.id); }

    RouterConnection panel;
    RouterConnection router;
    RouterConnection atem;
};

TEST_F(LinkEditorModelTest, RoutingTableFollowsTheButtonCount)
{
    auto model = open(routeLink({{2, 5}, {14, 3}, {0, 9}}));
    QList<Row> expected = oneToOne(1, 12);
    expected[1] = {2, 5};
    expected.append({14, 3});
    EXPECT_EQ(pairs(model->rows()), expected);
    EXPECT_EQ(model->mappingSummary(), "12 buttons, 2 adjusted");
    EXPECT_EQ(model->columnCaption(), "Camera on panel → Router source");

    model = open(routeLink({{10, 4}}));
    setCount(8);
    expected = oneToOne(1, 8);
    expected.append({10, 4});
    EXPECT_EQ(pairs(model->rows()), expected);
    setCount(12);
    expected = oneToOne(1, 12);
    expected[9] = {10, 4};
    EXPECT_EQ(pairs(model->rows()), expected);
    model->resetAll();
    EXPECT_EQ(pairs(model->rows()), oneToOne(1, 12));
    EXPECT_EQ(model->mappingSummary(), "12 buttons, all 1-to-1");

    for (auto [raw, count] : {std::pair{0, 1}, std::pair{500, 200}}) {
        panel.controllerCameraCountRaw = raw;
        QList<RouterConnection> all = store->connections();
        all[0] = panel;
        store->setConnections(all);
        EXPECT_EQ(model->buttonCount(), count);
    }
}

TEST_F(LinkEditorModelTest, LegacyNotesNameTheButtonsThatWillRoute)
{
    setCount(5);
    auto model = open(routeLink({{3, 7}}, false));
    EXPECT_EQ(model->legacyIgnoreNote(),
              "This link used to ignore any camera it didn't list — buttons 1, 2, 4, 5 "
              "among them. They read 1-to-1 now, and saving will route them.");
    setCount(12);
    EXPECT_TRUE(model->legacyIgnoreNote()->contains(u"— 11 buttons among them"));
    EXPECT_FALSE(open(routeLink({{3, 7}}, true))->legacyIgnoreNote());

    ASSERT_TRUE(model->save());
    const DeviceLink stored = store->links().links().first();
    EXPECT_EQ(stored.mapping, (QMap<qint64, qint64>{{3, 7}}));
    EXPECT_TRUE(stored.passesThroughUnmapped);
    EXPECT_EQ(stored.name, "Route the selected camera to a monitor");
}

TEST_F(LinkEditorModelTest, RecipesReshapeRowsAndRetarget)
{
    DeviceLink link = routeLink({{2, 5}});
    link.action = DeviceLink::Route{router.id, 7, 2};
    auto model = open(link);
    EXPECT_EQ(model->link().action, (DeviceLink::Action{DeviceLink::Route{router.id, 7, 0}}));
    model->setRecipe(LinkRecipe::tallyFromSwitcher);
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{2, 5}}));
    EXPECT_EQ(model->link().trigger, (DeviceLink::Trigger{DeviceLink::SwitcherProgram{atem.id}}));
    model->setRecipe(LinkRecipe::followSwitcher);
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{2, 5}}));
    EXPECT_EQ(model->link().action, (DeviceLink::Action{DeviceLink::SelectOnController{panel.id}}));
    model->setRecipe(LinkRecipe::routeToMonitor);
    EXPECT_EQ(model->rows().size(), 12);
    EXPECT_EQ(model->routeDestination(), 1);

    // A preview link opens as its program form; Cancel leaves the stored one alone.
    const auto heads = add(rig(RouterVendor::simulator, "Sim rig", 2));
    DeviceLink preview = tallyOn(heads.id);
    preview.trigger = DeviceLink::SwitcherPreview{atem.id};
    preview.action = DeviceLink::CameraTallyPreview{heads.id};
    model = open(preview);
    EXPECT_EQ(model->recipe(), LinkRecipe::tallyFromSwitcher);
    EXPECT_EQ(model->link().trigger, (DeviceLink::Trigger{DeviceLink::SwitcherProgram{atem.id}}));
    EXPECT_EQ(model->link().action, (DeviceLink::Action{DeviceLink::CameraTallyProgram{heads.id}}));

    EXPECT_EQ(LinkEditorModel::valid(heads.id, {heads, atem}), heads.id);
    EXPECT_EQ(LinkEditorModel::valid(QUuid::createUuid(), {heads, atem}), heads.id);
    EXPECT_FALSE(LinkEditorModel::valid(heads.id, {}));
}

TEST_F(LinkEditorModelTest, ExplicitRowsWarningsAndSave)
{
    DeviceLink follow;
    follow.trigger = DeviceLink::SwitcherProgram{atem.id};
    follow.action = DeviceLink::SelectOnController{panel.id};
    follow.passesThroughUnmapped = true;
    auto model = open(follow);
    EXPECT_EQ(model->mappingSummary(), "nothing listed");
    EXPECT_EQ(model->emptyExplanation(),
              "Nothing listed, so every number passes straight through — switcher input 1 "
              "is camera on panel 1, and so on.");
    model->addRow();
    model->addRow();
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{1, 1}, {2, 2}}));
    model->clearRows();
    for (qint64 from : {5, 3, 5, 3}) {
        model->addRow();
        model->setRowFrom(model->rows().last().id, from);
        model->setRowTo(model->rows().last().id, from == 5 ? 1 : 2);
    }
    EXPECT_EQ(model->warning(),
              "Switcher input 3 is listed twice — only one of the two can be saved. Remove one.");
    EXPECT_FALSE(model->save());
    EXPECT_TRUE(store->links().links().isEmpty());
    model->removeRows({model->rows()[2].id, model->rows()[3].id});
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{5, 1}, {3, 2}}));
    EXPECT_EQ(model->mappingSummary(), "2 rows, 2 adjusted");
    model->setName(QStringLiteral("   "));
    ASSERT_TRUE(model->save());
    EXPECT_EQ(store->links().links().first().mapping, (QMap<qint64, qint64>{{3, 2}, {5, 1}}));
    EXPECT_EQ(store->links().links().first().name, "Make the panel follow the switcher");

    QList<RouterConnection> none;
    store->setConnections(none);
    EXPECT_EQ(model->warning(), "Add an ATEM device first.");
}

TEST_F(LinkEditorModelTest, TallyByCameraPicksAndPassThroughWarning)
{
    RouterConnection heads = rig(RouterVendor::panasonicCamera, "Studio rig", 4);
    for (CameraEndpoint &camera : heads.cameras)
        camera.name.clear();
    heads.cameras[0].name = QStringLiteral("  Jib ");
    add(heads);
    auto model = open(tallyOn(heads.id, {{5, 1}, {2, 2}}));
    model->setRowTo(model->rows().last().id, 9);
    model->addRow();
    model->setRowFrom(model->rows().last().id, 5);
    model->setRowTo(model->rows().last().id, 3);
    // rows: 2 -> 2, 5 -> 9, 5 -> 3 (a source listed twice).
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{2, 2}, {5, 9}, {5, 3}}));
    EXPECT_EQ(pairs(model->strandedRows()), (QList<Row>{{5, 9}}));
    EXPECT_EQ(model->tallyDestination(5), "lights camera 9");
    EXPECT_EQ(model->tallyDestination(2), "lights 2 — Jib");
    EXPECT_EQ(model->tallyDestination(4), "passes through to camera 4");
    model->setTallySource(4, 8);
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{2, 2}, {5, 3}, {8, 4}}));
    EXPECT_EQ(model->mappingSummary(), "4 cameras, 3 mapped");
    EXPECT_EQ(model->passThroughWarning(),
              "source 1 would light Studio rig, source 3 would light camera 3, source 4 "
              "would light camera 4. Turn this off unless the switcher's numbers really "
              "are the rig's.");
    model->setTallySource(3, std::nullopt);
    EXPECT_EQ(pairs(model->rows()), (QList<Row>{{2, 2}, {8, 4}}));
    model->setPassesThroughUnmapped(false);
    EXPECT_FALSE(model->passThroughWarning());
    EXPECT_EQ(model->tallyDestination(4), "not mapped");

    EXPECT_EQ(LinkEditorModel::tallyNumbers(QStringLiteral("1, 2")), (QSet<qint64>{1}));
    EXPECT_EQ(LinkEditorModel::tallyNumbers(QStringLiteral("4,,x")), (QSet<qint64>{4}));
    EXPECT_EQ(model->cameraCountText(), "4 with an address, from Studio rig");
    EXPECT_EQ(model->testCameras().size(), 4);
    EXPECT_FALSE(model->tallyWarning());

    for (CameraEndpoint &camera : heads.cameras)
        camera.host = QStringLiteral("  ");
    heads.host = QStringLiteral("\t");
    QList<RouterConnection> all = store->connections();
    all.last() = heads;
    store->setConnections(all);
    EXPECT_EQ(model->warning(), "Studio rig has no camera addresses — tally has nowhere to go.");
    EXPECT_TRUE(model->testCameras().isEmpty());
}

TEST_F(LinkEditorModelTest, ARigChangeClearsTheOldLampsBeforeSaving)
{
    const auto first = add(rig(RouterVendor::simulator, "Rig A", 2));
    const auto second = add(rig(RouterVendor::simulator, "Rig B", 2));
    DeviceLink stored = tallyOn(first.id);
    stored.name = QStringLiteral("Red lamps");
    store->links().save(stored);
    bool clearedFirst = false;
    QObject::connect(&store->links(), &LinkStore::changed, [&] {
        for (const LinkEvent &event : engine->log())
            clearedFirst = clearedFirst || event.detail.startsWith(u"Rule changed — clearing “Red lamps”");
    });
    auto model = open(stored);
    ASSERT_TRUE(model->save());
    EXPECT_FALSE(clearedFirst); // same rig and colour: nothing left behind
    model->setRigDevice(second.id);
    ASSERT_TRUE(model->save());
    EXPECT_TRUE(clearedFirst);
    EXPECT_EQ(store->links().links().size(), 1);
}
