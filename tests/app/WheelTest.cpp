#include "PanelKinds.h"
#include "WheelRig.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "registry/EditorTarget.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

// A pointer resting on a control while the operator scrolls changes nothing: over every control
// of every panel kind, device sheet, window sheet, the device editor of every type and every
// settings section, one wheel notch, with the keyboard on the control and off it, reaches no
// device, changes no store or preference and no control's value, and the page under the pointer
// scrolls where it can. The window is at its smallest, where most pages scroll. Every window a
// press opens (popovers, menus' editors, sheets, alerts) is walked the same way as it opens, by
// the press-each tour (PressEachTest).
namespace {

class WheelTest : public WheelRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(WheelTest, ANotchOverAnyControlOfThePanelChangesNothing)
{
    const QString name = QStringLiteral("Wheel ") + QString::fromLatin1(GetParam().name);
    const QList<RouterConnection> devices = kindDevices(name, GetParam().simulates, GetParam().group, 12, 12);
    launchWith(devices);
    smallestWindow();
    if (GetParam().group) {
        ASSERT_NO_FATAL_FAILURE(showKind(devices, true));
    } else {
        showDevice(devices.first().id);
    }
    const WheelChecks::Walk walk = expectWheelChangesNothing(window->detail(), name);
    EXPECT_GT(walk.notches, 0);
}

const auto wheelKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Kinds, WheelTest, ::testing::ValuesIn(panelKinds), wheelKindName);

TEST_F(WheelRig, ANotchOverAnyControlOfTheCustomDevicePanelChangesNothing)
{
    const RouterConnection device = customDevice(QStringLiteral("Wheel custom"));
    launchWith({device});
    smallestWindow();
    showDevice(device.id);
    EXPECT_GT(expectWheelChangesNothing(window->detail(), device.name).notches, 0);
}

// Every sheet a device panel opens by name, each on a device of the kind the name begins with (a
// router's otherwise).
TEST_F(WheelRig, ANotchOverAnyControlOfADeviceSheetChangesNothing)
{
    QList<RouterConnection> devices;
    for (const PanelKind &kind : panelKinds)
        if (!kind.group)
            devices << simulated(QStringLiteral("Wheel ") + QString::fromLatin1(kind.name), kind.simulates);
    launchWith(devices);
    smallestWindow();
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        const RouterConnection device = deviceForSheet(devices, it.key());
        showDevice(device.id);
        QDialog *sheet = it.value()(*store().controller(device), window);
        sheet->open();
        settle();
        expectWheelChangesNothing(sheet, it.key() + QStringLiteral(" on ") + device.name);
        sheet->reject();
        delete sheet;
        settle();
    }
}

// The editor of a new device of every type, as a real unit and as a simulator, and of a saved one.
TEST_F(WheelRig, ANotchOverAnyControlOfTheDeviceEditorChangesNothing)
{
    const RouterConnection saved =
        simulated(QStringLiteral("Wheel saved"), RouterVendor::blackmagicHyperDeck);
    launchWith({saved});
    smallestWindow();
    const auto editor = [&] {
        for (QDialog *dialog : window->findChildren<QDialog *>())
            if (dialog->isVisible() && dialog->inherits("RouterEditorDialog"))
                return dialog;
        return static_cast<QDialog *>(nullptr);
    };
    QList<std::pair<QString, EditorTarget>> targets{
        {QStringLiteral("the saved deck"), EditorTarget{EditorTarget::Existing{saved}}}};
    for (RouterVendor vendor : RouterVendors::allCases()) {
        targets.append({RouterVendors::rawValue(vendor), EditorTarget{EditorTarget::New{vendor}}});
        RouterConnection draft = simulated(QStringLiteral("Wheel simulated"), vendor);
        targets.append({QStringLiteral("simulated ") + RouterVendors::rawValue(vendor),
                        EditorTarget{EditorTarget::Existing{draft}}});
    }
    for (const auto &[what, target] : std::as_const(targets)) {
        store().setEditorTarget(target);
        settle();
        QDialog *sheet = editor();
        ASSERT_NE(sheet, nullptr) << what.toStdString();
        expectWheelChangesNothing(sheet, QStringLiteral("the editor of ") + what);
        sheet->reject();
        settle();
    }
}

TEST_F(WheelRig, ANotchOverAnyControlOfASettingsSectionChangesNothing)
{
    launchWith({simulated(QStringLiteral("Wheel router"), std::nullopt)});
    FeedbackViews::install();
    ConfigTransferDialogs transfer;
    ConfigTransferService::install(&transfer);
    FakeUpdater updater;
    SettingsWindow settings(store(), &updater);
    settings.resize(settings.minimumSize());
    settings.show();
    for (const SettingsSection section : settings.sections()) {
        settings.select(section);
        settle();
        expectWheelChangesNothing(&settings, SettingsSections::rawValue(section));
    }
    ConfigTransferService::install(nullptr);
}

} // namespace
