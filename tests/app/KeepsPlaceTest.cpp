#include "KeepsPlaceChecks.h"
#include "OperatorDayRig.h"
#include "PanelKinds.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "links/LinkStore.h"
#include "ui/controller/ButtonRowEditor.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/ControllerView.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"
#include "ui/panel/SourceDestinationsSheet.h"
#include "ui/routelog/OfflineDevicesSheet.h"

#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

// Every panel kind, the device sheets, the sheets of the window and every settings section, on
// fake time: with each picker and menu open and the keyboard on a control, a show goes on around
// the operator (a cut, the link it fires, a route change, a deck's transport, a rename) and the
// same widgets are still open, shown and focused.
namespace {

class KeepsPlaceRig : public OperatorDayRig {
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

    // The devices that change under the operator, beside the ones the test shows, and a device
    // that never answers, so that the offline sheet has a row.
    QList<RouterConnection> around() const { return {switcher_, router_, deck_, offline_}; }

    static RouterConnection unreachable()
    {
        RouterConnection device;
        device.name = QStringLiteral("Place hub");
        device.vendor = RouterVendor::blackmagicVideohub;
        device.host = QStringLiteral("127.0.0.1");
        device.port = 9;
        return device;
    }

    void launchAround(const QList<RouterConnection> &shown)
    {
        launchWith(shown + around());
        // A cut on the switcher routes its new program to the router's last destination.
        DeviceLink link;
        link.name = QStringLiteral("Program to the wall");
        link.trigger = DeviceLink::SwitcherProgram{switcher_.id};
        link.action = DeviceLink::Route{router_.id, 11, 0};
        store().links().save(link);
        settle();
    }

    RouterController &controllerOf(const RouterConnection &device) { return *store().controller(device); }

    // What happens in a show without the operator: a cut (and the link event and route it fires),
    // a route change, the deck's transport moving, a device renamed elsewhere and the unreachable
    // one tried again.
    void deliver()
    {
        ++changes_;
        controllerOf(switcher_).take(1 + changes_ % 4, 0, TakeOptions{false, QList<int>{0}});
        controllerOf(router_).take(1 + changes_ % 5, 11);
        controllerOf(deck_).setDeviceSetting(QStringLiteral("command"), QStringLiteral("preview"));
        store().rename(router_.id, QStringLiteral("Place router %1").arg(changes_));
        controllerOf(offline_).connect();
        settle();
    }

    void expectPlaceKept(QWidget *root)
    {
        KeepsPlaceChecks::expectPlaceKept(root, [this] { deliver(); });
    }

    RouterConnection switcher_ = simulated(QStringLiteral("Place switcher"), RouterVendor::blackmagicATEM);
    RouterConnection router_ = simulated(QStringLiteral("Place router"), std::nullopt);
    RouterConnection deck_ = simulated(QStringLiteral("Place deck"), RouterVendor::blackmagicHyperDeck);
    RouterConnection offline_ = unreachable();
    int changes_ = 0;
};

class KeepsPlaceTest : public KeepsPlaceRig, public ::testing::WithParamInterface<PanelKind> {
protected:
    void showPanel()
    {
        const QString name = QStringLiteral("Shown ") + QString::fromLatin1(GetParam().name);
        QList<RouterConnection> devices{simulated(name, GetParam().simulates)};
        if (GetParam().group)
            devices << simulated(name + QStringLiteral(" B"), GetParam().simulates);
        launchAround(devices);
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

TEST_P(KeepsPlaceTest, EveryPanelKeepsTheOperatorsPlace)
{
    showPanel();
    expectPlaceKept(window->detail());
    // The controller panel's popup editor of a desk button, opened from its pencil.
    if (auto *controller = window->detail()->findChild<ControllerView *>();
        controller && controller->buttonsCard()) {
        controller->buttonsCard()->pencil(1)->click();
        settle();
        ButtonRowEditor *editor = controller->buttonsCard()->editor();
        ASSERT_NE(editor, nullptr);
        expectPlaceKept(editor);
        editor->close();
    }
}

const auto placeKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, KeepsPlaceTest, ::testing::ValuesIn(panelKinds), placeKindName);

// The sheets a device opens, each on a device of its kind, and the window's own lists of devices.
TEST_F(KeepsPlaceRig, EverySheetKeepsTheOperatorsPlace)
{
    launchAround({});
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const RouterConnection &of = it.key().startsWith(u"Deck/") ? deck_
            : it.key().startsWith(u"Switcher/")                    ? switcher_
                                                                   : router_;
        QDialog *sheet = it.value()(controllerOf(of), window);
        sheet->open();
        settle();
        expectPlaceKept(sheet);
        sheet->reject();
        delete sheet;
        settle();
    }

    SCOPED_TRACE("offline devices");
    OfflineDevicesSheet offline(
        store(), [](const RouterConnection &) {}, window);
    offline.open();
    settle();
    ASSERT_EQ(offline.offline().size(), 1);
    expectPlaceKept(&offline);
    offline.reject();

    SCOPED_TRACE("source destinations");
    for (int destination = 0; destination < 11; ++destination)
        controllerOf(router_).take(0, destination);
    settle();
    SourceDestinationsSheet destinations(controllerOf(router_), 0, window);
    destinations.open();
    settle();
    QScrollBar *scroll = destinations.list().verticalScrollBar();
    destinations.list().setFocus();
    destinations.list().setCurrentRow(5);
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    expectPlaceKept(&destinations);
    EXPECT_EQ(scroll->value(), scrolled) << "the list keeps its scroll position";
    EXPECT_EQ(destinations.list().currentRow(), 5) << "and its current row";
}

TEST_F(KeepsPlaceRig, EverySettingsSectionKeepsTheOperatorsPlace)
{
    launchAround({});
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
        expectPlaceKept(&settings);
    }
    ConfigTransferService::install(nullptr);
}

} // namespace
