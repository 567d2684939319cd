// Every driver on a socket session, under a controller and against its device's loopback fixture:
// however a session ends, the operator hears of it once, and nothing of that session changes the
// panel or the error ledger afterwards, however long the controller keeps the driver.
#include "SendFault.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/ErrorReporter.h"
#include "drivers/DriverRegistry.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/extron/ExtronFixture.h"
#include "drivers/router/lw3/LW3Fixture.h"
#include "drivers/router/quartz/QuartzFixture.h"
#include "drivers/router/rcp3/UtahRCP3Fixture.h"
#include "drivers/router/swp08/SWP08Fixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/runtime/ServiceResolver.h"
#include "drivers/runtime/SocketSession.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>

namespace {

// A device fixture as the table holds it: kept alive until it is dropped, which closes its side.
struct DevicePeer {
    std::shared_ptr<QObject> device;
    quint16 port = 0;
    std::function<void()> nudge = [] {};
};

template <typename Fixture>
DevicePeer devicePeer()
{
    auto device = std::make_shared<Fixture>();
    return DevicePeer{device, device->port()};
}

DevicePeer quartzPeer()
{
    auto device = std::make_shared<QuartzFixture>();
    return DevicePeer{device, device->port(), [raw = device.get()] { raw->deliver(); }};
}

struct EndingCase {
    const char *driver;
    RouterVendor vendor;
    std::function<DevicePeer()> start;
    // What the operator asks of a device that never speaks unasked, so that something is sent.
    std::function<void(RouterController &)> command = [](RouterController &) {};
};

enum class Ending { refused, closedByDevice, failedSend, operatorDisconnect };

const char *name(Ending ending)
{
    switch (ending) {
    case Ending::refused:
        return "refused";
    case Ending::closedByDevice:
        return "closed by the device";
    case Ending::failedSend:
        return "failed send";
    case Ending::operatorDisconnect:
        return "operator's disconnect";
    }
    return "";
}

// The ledger's counts of the device failures recorded so far, by code.
std::map<QString, qint64> ledger()
{
    std::map<QString, qint64> counts;
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200))
        if (row.category == QStringLiteral("device"))
            counts[row.code] = row.count;
    return counts;
}

// The failures recorded since `before`, by code.
std::map<QString, qint64> recordedSince(const std::map<QString, qint64> &before)
{
    std::map<QString, qint64> added;
    for (const auto &[code, count] : ledger()) {
        const auto was = before.find(code);
        if (const qint64 delta = count - (was == before.end() ? 0 : was->second); delta != 0)
            added[code] = delta;
    }
    return added;
}

qint64 countOf(const std::map<QString, qint64> &records, const QString &code)
{
    const auto found = records.find(code);
    return found == records.end() ? 0 : found->second;
}

// What the panel shows of the connection: its status and the sentence beside it.
QString shown(const RouterController &controller)
{
    const ConnectionStatus &status = controller.status();
    if (const auto *failed = std::get_if<ConnectionStatus::Failed>(&status.value))
        return QStringLiteral("failed: ") + failed->message;
    if (status.is<ConnectionStatus::Disconnected>())
        return QStringLiteral("disconnected: ") + controller.statusMessage();
    return status.is<ConnectionStatus::Connected>() ? QStringLiteral("connected")
                                                    : QStringLiteral("connecting");
}

// An ending the operator is told of with a sentence.
bool endingWithReason(const QString &view)
{
    return view.startsWith(QStringLiteral("failed: ")) ||
        (view.startsWith(QStringLiteral("disconnected: ")) && view != QStringLiteral("disconnected: "));
}

// What the panel showed each time the controller took a session's end, in order.
struct Endings {
    explicit Endings(RouterController &controller)
    {
        controller.onSessionEnded = [this, &controller] { views.append(shown(controller)); };
    }
    // The endings told with a sentence; the same sentence again is not told anew.
    qsizetype withReason() const
    {
        qsizetype told = 0;
        for (qsizetype i = 0; i < views.size(); ++i)
            told += endingWithReason(views[i]) && (i == 0 || views[i] != views[i - 1]);
        return told;
    }
    std::string told() const { return views.join(QStringLiteral(" | ")).toStdString(); }
    QStringList views;
};

using TestSupport::closedPort;

// The failure the ledger records once for each ending, and words of what the panel shows first.
struct Told {
    QString record;
    QString shown;
};

Told expectedFor(Ending ending)
{
    switch (ending) {
    case Ending::refused:
        return {QStringLiteral("connect.failed"), QStringLiteral("refused the connection")};
    case Ending::closedByDevice:
        return {QStringLiteral("session.dropped"), QStringLiteral("closed the connection.")};
    case Ending::failedSend:
        return {{}, QStringLiteral("could not be reached")};
    case Ending::operatorDisconnect:
        break;
    }
    return {{}, QStringLiteral("disconnected: ")};
}

} // namespace

TEST(SessionEnding, EverySocketDriverReportsEachEndingOnceAndNothingAfterIt)
{
    qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
    DriverRegistry::registerAll();
    const EndingCase cases[] = {
        {"Videohub", RouterVendor::blackmagicVideohub, devicePeer<VideohubFixture>},
        {"SW-P-08", RouterVendor::genericSWP08, devicePeer<SWP08Fixture>},
        {"Extron SIS", RouterVendor::extronXTP, devicePeer<ExtronFixture>},
        {"Quartz", RouterVendor::evertzQuartz, quartzPeer},
        {"Lightware", RouterVendor::lightware, devicePeer<LW3Fixture>},
        {"Utah RCP-3", RouterVendor::utahScientific, devicePeer<UtahRCP3Fixture>},
        {"HyperDeck", RouterVendor::blackmagicHyperDeck, devicePeer<HyperDeckFixture>},
        {"Teranex", RouterVendor::blackmagicTeranex, devicePeer<TeranexFixture>,
         [](RouterController &controller) {
             controller.setTeranexValue(QStringLiteral("VIDEO INPUT"), QStringLiteral("Video source"),
                                        QStringLiteral("HDMI"));
         }},
    };
    const Ending endings[] = {Ending::refused, Ending::closedByDevice, Ending::failedSend,
                              Ending::operatorDisconnect};
    for (const EndingCase &c : cases) {
        for (const Ending ending : endings) {
            SCOPED_TRACE(std::string(c.driver) + ", " + name(ending));
            FakeClock clock;
            Clock::install(&clock);
            DevicePeer device = c.start();
            const quint16 port = ending == Ending::refused ? closedPort() : device.port;
            RouterController controller(RouterTestSupport::loopbackRecord(c.driver, c.vendor, port), nullptr,
                                        nullptr, nullptr);
            Endings endings(controller);
            const auto before = ledger();
            controller.connect();
            if (ending != Ending::refused) {
                ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] {
                    device.nudge();
                    return controller.isConnected();
                })) << shown(controller).toStdString();
            }
            switch (ending) {
            case Ending::refused:
                break;
            case Ending::closedByDevice:
                device.device.reset();
                break;
            case Ending::failedSend:
                // The next thing sent, the keep-alive's question or a poll, fails in the system.
                SendFault::arm(port, ENETDOWN);
                c.command(controller);
                break;
            case Ending::operatorDisconnect:
                controller.disconnect();
                break;
            }
            RouterTestSupport::runUntil(
                clock, [&] { return !endings.views.isEmpty(); }, 60000, 250);
            SendFault::disarm();
            LoopbackWire::settle();
            const QString ended = shown(controller);
            RouterTestSupport::runUntil(
                clock, [] { return false; }, 60000, 1000);

            EXPECT_EQ(shown(controller).toStdString(), ended.toStdString()) << endings.told();
            EXPECT_EQ(endings.withReason(), ending == Ending::operatorDisconnect ? 0 : 1) << endings.told();
            // One record of the end itself; a failed send may add the refusal of what was being sent.
            const auto records = recordedSince(before);
            const qint64 ends = countOf(records, QStringLiteral("connect.failed")) +
                countOf(records, QStringLiteral("session.dropped"));
            EXPECT_EQ(ends, ending == Ending::operatorDisconnect ? 0 : 1) << endings.told();
            const Told told = expectedFor(ending);
            if (!told.record.isEmpty()) {
                EXPECT_EQ(countOf(records, told.record), 1) << told.record.toStdString();
            }
            ASSERT_FALSE(endings.views.isEmpty());
            EXPECT_TRUE(endings.views.front().contains(told.shown)) << endings.told();
            EXPECT_LE(countOf(records, QStringLiteral("command.refused")),
                      ending == Ending::failedSend ? 1 : 0);
            for (const auto &[code, count] : records)
                EXPECT_TRUE(code == QStringLiteral("connect.failed") ||
                            code == QStringLiteral("session.dropped") ||
                            code == QStringLiteral("command.refused"))
                    << "also recorded: " << code.toStdString();
            Clock::install(nullptr);
        }
    }
}

// A connection that never came up, by a service that cannot be looked up or one that never
// answers, stays the failure it was: nothing of that session gives the device up later.
TEST(SessionEnding, AConnectionThatNeverCameUpStaysOneFailure)
{
    qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
    DriverRegistry::registerAll();
    struct Attempt {
        const char *name;
        ServiceResolver::Resolve lookup;
        QString failure;
    };
    const Attempt attempts[] = {
        {"no lookup on this computer", {}, ServiceResolver::unavailableText},
        {"no answer",
         [](ConnectionEndpoint::Service) -> QCoro::Task<ServiceResolver::Result> {
             co_return std::unexpected(NetworkError::posix(ETIMEDOUT));
         },
         SocketSession::watchdogText},
    };
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        FakeClock clock;
        Clock::install(&clock);
        ServiceResolver::install(attempt.lookup);
        RouterConnection record =
            RouterTestSupport::loopbackRecord(QStringLiteral("Studio"), RouterVendor::blackmagicVideohub, 0);
        record.host.clear();
        record.bonjourName = QStringLiteral("Studio");
        record.bonjourType = QStringLiteral("_videohub._tcp");
        RouterController controller(record, nullptr, nullptr, nullptr);
        Endings endings(controller);
        const auto before = ledger();
        controller.connect();
        RouterTestSupport::runUntil(
            clock, [] { return false; }, 60000, 250);

        EXPECT_EQ(endings.withReason(), 1) << endings.told();
        ASSERT_FALSE(endings.views.isEmpty());
        EXPECT_TRUE(endings.views.front().contains(attempt.failure)) << endings.told();
        const auto records = recordedSince(before);
        EXPECT_EQ(countOf(records, QStringLiteral("connect.failed")), 1);
        EXPECT_EQ(countOf(records, QStringLiteral("session.dropped")), 0) << endings.told();
        ServiceResolver::install({});
        Clock::install(nullptr);
    }
}
