#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "WheelChecks.h"

#include "app/ConfigTransferDialogs.h"
#include "app/SettingsWindow.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/MockCameraController.h"
#include "registry/EditorTarget.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackViews.h"

#include <QDir>
#include <QDirIterator>

// A pointer resting on a control while the operator scrolls changes nothing: over every control
// of every panel kind, device sheet, window sheet, the device editor of every type and every
// settings section, one wheel notch reaches no device, changes no store or preference and no
// control's value, and the page under the pointer scrolls where it can. The window is at its
// smallest, where most pages scroll.
namespace {

class WheelRig : public OperatorDayRig {
protected:
    // What one device shows the program: its routing, its settings and, for a camera rig, each
    // simulated head's state.
    struct Seen {
        RouterState state;
        QMap<QString, QString> settings;
        QMap<QString, QString> converter;
        QList<CameraState> heads;
    };

    // Everything a notch could reach: every device, every store file and every preference.
    struct World {
        QMap<QUuid, Seen> devices;
        QMap<QString, QByteArray> files;
        QMap<QString, QVariant> preferences;
    };

    World world() const
    {
        World seen;
        for (const RouterConnection &device : store().connections()) {
            RouterController *controller = store().controller(device);
            Seen one{
                controller->state(), controller->deviceConfig().raw, controller->teranexConfig().values, {}};
            if (auto *rig = qobject_cast<CameraDriver *>(controller->driver())) {
                for (int head : rig->simulatedHeads())
                    if (auto *mock = qobject_cast<MockCameraController *>(rig->controller(head)))
                        one.heads << mock->state();
            }
            seen.devices.insert(device.id, one);
        }
        QDirIterator files(storeFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                seen.files.insert(file.fileName(), file.readAll());
        }
        for (const QString &key : Preferences::settings()->allKeys())
            seen.preferences.insert(key, Preferences::settings()->value(key));
        return seen;
    }

    // What changes with nobody touching anything (a clock, a level): left out of the comparison.
    struct Live {
        QSet<QString> settings;
        QSet<QUuid> states;
        QSet<QString> files;
        QSet<QString> preferences;
    };

    static QSet<QString> differing(const QMap<QString, QString> &one, const QMap<QString, QString> &other)
    {
        QSet<QString> keys;
        for (const QString &key : one.keys() + other.keys())
            if (one.value(key) != other.value(key) || one.contains(key) != other.contains(key))
                keys.insert(key);
        return keys;
    }

    // A second of idle time shows what moves by itself.
    Live idle()
    {
        const World first = world();
        runUntil([] { return false; }, 1000);
        const World second = world();
        Live live;
        for (auto it = first.devices.cbegin(); it != first.devices.cend(); ++it) {
            const Seen &then = it.value();
            const Seen now = second.devices.value(it.key());
            live.settings +=
                differing(then.settings, now.settings) + differing(then.converter, now.converter);
            if (!(then.state == now.state) || then.heads != now.heads)
                live.states.insert(it.key());
        }
        for (auto it = first.files.cbegin(); it != first.files.cend(); ++it)
            if (second.files.value(it.key()) != it.value())
                live.files.insert(it.key());
        for (auto it = first.preferences.cbegin(); it != first.preferences.cend(); ++it)
            if (second.preferences.value(it.key()) != it.value())
                live.preferences.insert(it.key());
        return live;
    }

    // The time a command would take to come back as a report, then nothing differs from before.
    void expectUnchangedSince(const World &before, const Live &live, const QString &what)
    {
        runUntil([] { return false; }, 600);
        const World after = world();
        for (auto it = before.devices.cbegin(); it != before.devices.cend(); ++it) {
            const Seen &then = it.value();
            const Seen now = after.devices.value(it.key());
            QString device;
            for (const RouterConnection &each : store().connections())
                device = each.id == it.key() ? each.name : device;
            for (const QString &key :
                 differing(then.settings, now.settings) + differing(then.converter, now.converter))
                EXPECT_TRUE(live.settings.contains(key))
                    << what.toStdString() << ": the wheel changed " << device.toStdString() << "'s "
                    << key.toStdString() << " to "
                    << now.settings.value(key, now.converter.value(key)).toStdString();
            if (!live.states.contains(it.key())) {
                EXPECT_TRUE(then.state == now.state)
                    << what.toStdString() << ": the wheel changed " << device.toStdString() << "'s routing";
                EXPECT_EQ(then.heads, now.heads)
                    << what.toStdString() << ": the wheel moved " << device.toStdString() << "'s camera";
            }
        }
        for (auto it = after.files.cbegin(); it != after.files.cend(); ++it)
            if (!live.files.contains(it.key()))
                EXPECT_EQ(before.files.value(it.key()), it.value())
                    << what.toStdString() << ": the wheel changed the store file " << it.key().toStdString();
        for (auto it = after.preferences.cbegin(); it != after.preferences.cend(); ++it)
            if (!live.preferences.contains(it.key()))
                EXPECT_EQ(before.preferences.value(it.key()).toString().toStdString(),
                          it.value().toString().toStdString())
                    << what.toStdString() << ": the wheel changed the preference " << it.key().toStdString();
    }

    // The whole check over one view: its controls, then every device and store.
    WheelChecks::Walk expectWheelChangesNothing(QWidget *view, const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        WheelChecks::openDisclosures(view);
        settle();
        const Live live = idle();
        const World before = world();
        const WheelChecks::Walk walk = WheelChecks::expectWheelPassesOn(view);
        expectUnchangedSince(before, live, what);
        return walk;
    }

    static RouterConnection simulated(const QString &name, std::optional<RouterVendor> simulates)
    {
        RouterConnection device;
        device.name = name;
        device.vendor = RouterVendor::simulator;
        device.simulates = simulates;
        device.simSourceCount = 12;
        device.simDestinationCount = 12;
        return device;
    }

    void smallestWindow()
    {
        window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        settle();
    }

    void showDevice(const QUuid &id)
    {
        click(id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        settle();
    }
};

class WheelTest : public WheelRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(WheelTest, ANotchOverAnyControlOfThePanelChangesNothing)
{
    const QString name = QStringLiteral("Wheel ") + QString::fromLatin1(GetParam().name);
    QList<RouterConnection> devices{simulated(name, GetParam().simulates)};
    if (GetParam().group)
        devices << simulated(name + QStringLiteral(" B"), GetParam().simulates);
    launchWith(devices);
    smallestWindow();
    if (GetParam().group) {
        sidebar().newGroup(devices.first(), {devices.last()});
        settle();
        ASSERT_EQ(store().groups().groups().size(), 1);
        click(store().groups().groups().first().id);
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
    const auto deviceFor = [&](const QString &sheet) {
        const QString prefix = sheet.section(QLatin1Char('/'), 0, 0);
        for (const RouterConnection &device : devices)
            if (sheet.contains(QLatin1Char('/')) &&
                DeviceKinds::rawValue(RouterVendors::kind(device.simulates.value_or(RouterVendor::simulator)))
                        .compare(prefix, Qt::CaseInsensitive) == 0)
                return device;
        return devices.first();
    };
    const auto &sheets = ViewServices::shared().deviceSheets;
    ASSERT_FALSE(sheets.isEmpty());
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it) {
        const RouterConnection device = deviceFor(it.key());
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
