#pragma once

#include "HeldPaints.h"
#include "OperatorDayRig.h"
#include "WheelChecks.h"

#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/MockCameraController.h"

#include <QDir>
#include <QDirIterator>

#include <optional>

// The real application on fake time, with what a wheel notch or a press could reach read in one
// piece: every device's routing, settings and camera heads, every store file and preference.
class WheelRig : public OperatorDayRig {
protected:
    // The wheel's and the presses' checks read widgets, values and files, never pixels.
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        paintsHeld_.emplace();
    }
    void TearDown() override
    {
        paintsHeld_.reset();
        OperatorDayRig::TearDown();
    }
    std::optional<HeldPaints> paintsHeld_;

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

    // What moved between two readings of the world, added to `live`; whether anything new did.
    static bool noteMoved(const World &first, const World &second, Live &live)
    {
        const qsizetype known =
            live.settings.size() + live.states.size() + live.files.size() + live.preferences.size();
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
        return live.settings.size() + live.states.size() + live.files.size() + live.preferences.size() >
            known;
    }

    // Idle time until nothing new moves for a while: what keeps moving by itself (a clock, a level)
    // is left out of the comparison, and what an earlier press set going (a demo transfer that
    // lists, copies and falls idle a second later) has come to rest.
    Live idle()
    {
        Live live;
        World then = world();
        for (int round = 0, quiet = 0; round < 40 && quiet < 4; ++round) {
            runUntil([] { return false; }, 300);
            const World now = world();
            quiet = noteMoved(then, now, live) ? 0 : quiet + 1;
            then = now;
        }
        return live;
    }

    // The time a command would take to come back as a report, then nothing differs from before.
    void expectUnchangedSince(const World &before, const Live &live, const QString &what)
    {
        runUntil([] { return false; }, 400);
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
            if (!live.files.contains(it.key())) {
                EXPECT_EQ(before.files.value(it.key()), it.value())
                    << what.toStdString() << ": the wheel changed the store file " << it.key().toStdString();
            }
        for (auto it = after.preferences.cbegin(); it != after.preferences.cend(); ++it)
            if (!live.preferences.contains(it.key())) {
                EXPECT_EQ(before.preferences.value(it.key()).toString().toStdString(),
                          it.value().toString().toStdString())
                    << what.toStdString() << ": the wheel changed the preference " << it.key().toStdString();
            }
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
        return OperatorDayRig::simulated(name, simulates, 12, 12);
    }

    // The device a panel's sheet is opened on: of the kind its name begins with ("Deck/Settings"),
    // else the first.
    static RouterConnection deviceForSheet(const QList<RouterConnection> &devices, const QString &sheet)
    {
        const QString prefix = sheet.section(QLatin1Char('/'), 0, 0);
        for (const RouterConnection &device : devices) {
            const DeviceKind kind = RouterVendors::kind(device.simulates.value_or(RouterVendor::simulator));
            if (sheet.contains(QLatin1Char('/')) &&
                DeviceKinds::rawValue(kind).compare(prefix, Qt::CaseInsensitive) == 0)
                return device;
        }
        return devices.first();
    }

    // A real custom device, over UDP to this computer, where nothing needs to answer for it to be
    // ready.
    static RouterConnection customDevice(const QString &name)
    {
        RouterConnection device;
        device.name = name;
        device.vendor = RouterVendor::custom;
        device.host = QStringLiteral("127.0.0.1");
        device.port = 9;
        device.customTransportRaw = QStringLiteral("udp");
        return device;
    }

    void smallestWindow()
    {
        window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        settle();
    }

    // The device's panel, connected again if something the test pressed disconnected it.
    void showDevice(const QUuid &id)
    {
        for (const RouterConnection &device : store().connections())
            if (device.id == id && !store().controller(device)->isConnected())
                store().controller(device)->connect();
        click(id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        settle();
    }
};
