#pragma once

#include "../../drivers/camera/AWCameraFixture.h"
#include "../../drivers/camera/VISCAHeadFixture.h"

#include "control/RouterController.h"
#include "core/CameraPresetStore.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/MockCameraController.h"
#include "drivers/camera/VISCACommands.h"
#include "support/FakeClock.h"
#include "support/OwnPort.h"
#include "ui/camera/CameraView.h"
#include "ui/design/SymbolIcon.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A camera panel on a rig that runs on fake time: a VISCA head on loopback, or simulated heads.
struct CameraPanelRig : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<VISCAHeadFixture> head;
    std::unique_ptr<AWCameraFixture> aw;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<CameraPresetStore> presets;
    std::unique_ptr<CameraView> view;

    void SetUp() override
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
    }
    void TearDown() override
    {
        view.reset();
        controller.reset();
        head.reset();
        aw.reset();
        Clock::install(nullptr);
    }

    static CameraEndpoint endpoint(int number, const QString &name, quint16 port)
    {
        CameraEndpoint made;
        made.number = number;
        made.name = name;
        made.host = QStringLiteral("127.0.0.1");
        made.port = port;
        return made;
    }

    static quint16 closedPort() { return TestSupport::closedPort(); }

    // One VISCA head on loopback; further heads that never answer when `silent` > 0.
    void startVisca(int silent = 0)
    {
        head = std::make_unique<VISCAHeadFixture>();
        RouterConnection row;
        row.name = QStringLiteral("Rig");
        row.vendor = RouterVendor::viscaCamera;
        row.host = QStringLiteral("127.0.0.1");
        row.port = head->tcpPort();
        for (int i = 0; i < silent; ++i)
            row.cameras.append(endpoint(2 + i, QStringLiteral("Cam %1").arg(2 + i), closedPort()));
        start(row);
    }

    // One Panasonic AW head on loopback, whose speeds differ from those the panel assumes of a head
    // it cannot reach.
    void startPanasonic()
    {
        aw = std::make_unique<AWCameraFixture>();
        RouterConnection row;
        row.name = QStringLiteral("AW rig");
        row.vendor = RouterVendor::panasonicCamera;
        row.host = QStringLiteral("127.0.0.1");
        row.port = aw->port();
        start(row);
    }

    // Simulated heads 1 to `count`.
    void startSimulated(int count)
    {
        RouterConnection row;
        row.name = QStringLiteral("Sim rig");
        row.vendor = RouterVendor::simulator;
        row.simulates = RouterVendor::viscaCamera;
        for (int i = 2; i <= count; ++i)
            row.cameras.append(endpoint(i, QStringLiteral("Cam %1").arg(i), 0));
        start(row);
    }

    void start(const RouterConnection &row)
    {
        controller = std::make_unique<RouterController>(row, nullptr, nullptr, nullptr);
        controller->connect();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clock.advance(50);
                return controller->isConnected() && controller->deviceConfig().raw.contains("camera.online");
            },
            5000));
        makeView();
    }

    void makeView(int width = 1200)
    {
        view = std::make_unique<CameraView>(*controller, presets.get());
        view->resize(width, 900);
        view->show();
        settle();
    }

    MockCameraController *mock(int number) const
    {
        return static_cast<MockCameraController *>(
            static_cast<CameraDriver *>(controller->driver())->controller(number));
    }

    // The head's messages that are commands (inquiries and the connect's own left out).
    QList<VISCAHeadFixture::Received> commands(const QList<QByteArray> &of) const
    {
        QList<VISCAHeadFixture::Received> found;
        for (const auto &one : head->received) {
            if (of.contains(one.message))
                found.append(one);
        }
        return found;
    }

    // Waits for `done`, moving fake time on in small steps so that the head's command pump and
    // the controller's settings flush run.
    bool until(const std::function<bool()> &done, qint64 stepMs = 10)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(stepMs);
                return done();
            },
            5000);
    }

    // Lets queued commands and the socket run.
    void settle(int turns = 20)
    {
        for (int i = 0; i < turns; ++i) {
            QCoreApplication::processEvents();
            clock.advance(10);
            QTest::qWait(2);
        }
    }
};
