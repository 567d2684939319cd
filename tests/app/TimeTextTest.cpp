#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TimeTextChecks.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "groups/DeviceGroupStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

// Every panel kind, the sheets and every settings section on fake time: with nobody touching
// them, the texts that depend on the time move as an hour goes by, and the texts that name a
// device follow its rename.
namespace {

class TimeTextRig : public OperatorDayRig {
protected:
    static RouterConnection simulated(const QString &name, std::optional<RouterVendor> simulates)
    {
        RouterConnection device;
        device.name = name;
        device.vendor = RouterVendor::simulator;
        device.simulates = simulates;
        device.simSourceCount = 14;
        device.simDestinationCount = 12;
        return device;
    }

    void expectTimeTextsMove(QWidget *root)
    {
        TimeTextChecks::expectTimeTextsMove(root, clock, [this] { settle(); });
    }

    // Renames the device as the editor would and requires `root` to name it by its new name only.
    void expectRenameFollowed(QWidget *root, const RouterConnection &device)
    {
        const QString renamed = QStringLiteral("Zed %1").arg(++renames_);
        store().rename(device.id, renamed);
        settle();
        RouterController *controller = store().existingController(device.id);
        const QStringList reported = controller ? controller->deviceConfig().raw.values() : QStringList();
        TimeTextChecks::expectNameFollowed(root, device.name, renamed, reported);
    }

    int renames_ = 0;
};

class TimeTextTest : public TimeTextRig, public ::testing::WithParamInterface<PanelKind> {
protected:
    QList<RouterConnection> devicesOfKind() const
    {
        const QString name = QStringLiteral("Timed ") + QString::fromLatin1(GetParam().name);
        QList<RouterConnection> devices{simulated(name, GetParam().simulates)};
        if (GetParam().group)
            devices << simulated(name + QStringLiteral(" B"), GetParam().simulates);
        return devices;
    }

    void showPanel(const QList<RouterConnection> &devices)
    {
        launchWith(devices);
        if (GetParam().group) {
            sidebar().newGroup(devices.first(), {devices.last()});
            settle();
            ASSERT_EQ(store().groups().groups().size(), 1);
            click(store().groups().groups().first().id);
        } else {
            click(devices.first().id);
            ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        }
        settle();
    }
};

TEST_P(TimeTextTest, EveryPanelsTimeTextsMoveWithTheClock)
{
    const QList<RouterConnection> devices = devicesOfKind();
    showPanel(devices);
    if (GetParam().group) {
        // The group's last command, answered a moment ago.
        const QUuid group = store().groups().groups().first().id;
        GroupFanOutRunner::shared().update(group, [&](GroupFanOutRunner::Report &report) {
            report.outcomes = {
                {devices.first().id, devices.first().name, {MemberOutcome::State::Kind::took, {}}},
                {devices.last().id, devices.last().name, {MemberOutcome::State::Kind::took, {}}}};
            report.action = GroupAction::recordAll();
            report.at = Clock::now();
        });
        settle();
        ASSERT_FALSE(TimeTextChecks::shownTimeTexts(window->detail()).isEmpty()) << "the report's age";
    }
    expectTimeTextsMove(window->detail());
    if (GetParam().group)
        GroupFanOutRunner::shared().update(store().groups().groups().first().id,
                                           [](GroupFanOutRunner::Report &report) { report = {}; });
}

TEST_P(TimeTextTest, EveryPanelFollowsARename)
{
    const QList<RouterConnection> devices = devicesOfKind();
    showPanel(devices);
    expectRenameFollowed(window->detail(), devices.last());
}

const auto timeKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, TimeTextTest, ::testing::ValuesIn(panelKinds), timeKindName);

// A router's own sheets (its labels, presets, panels and route log), as its panel opens them, with
// a preset saved a minute before.
TEST_F(TimeTextRig, EveryDeviceSheetFollowsTheClockAndARename)
{
    const RouterConnection router = simulated(QStringLiteral("Timed router"), std::nullopt);
    launchWith({router});
    click(router.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    panel()->controller().saveSalvo(QStringLiteral("Opening"), std::nullopt);
    clock.advance(60'000);
    settle();
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    qsizetype timed = 0;
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QDialog *sheet = it.value()(panel()->controller(), window);
        sheet->open();
        settle();
        timed += TimeTextChecks::expectTimeTextsMove(sheet, clock, [this] { settle(); });
        sheet->reject();
        delete sheet;
        settle();
    }
    EXPECT_GE(timed, 1) << "the preset's \"saved … ago\"";
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const RouterConnection named = store().connections().first();
        QDialog *sheet = it.value()(panel()->controller(), window);
        sheet->open();
        settle();
        expectRenameFollowed(sheet, named);
        sheet->reject();
        delete sheet;
        settle();
    }
}

// Every settings section, with a device to name.
TEST_F(TimeTextRig, EverySettingsSectionFollowsTheClockAndARename)
{
    const RouterConnection router = simulated(QStringLiteral("Timed router"), std::nullopt);
    launchWith({router});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    settings.show();
    for (const SettingsSection section : settings.sections()) {
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        settings.select(section);
        settle();
        expectTimeTextsMove(&settings);
        expectRenameFollowed(&settings, store().connections().first());
    }
    ConfigTransferService::install(nullptr);
}

} // namespace
