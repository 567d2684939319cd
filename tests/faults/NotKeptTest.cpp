// Every kind of device whose settings the app keeps within a bound, against its loopback fixture:
// a setting first reported short comes again past its bound. The older value must not stay as the
// device's current one in what the controller publishes, and the operator is told why it is gone.
#include "drivers/runtime/NotKept.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/TextRules.h"
#include "drivers/DriverRegistry.h"
#include "drivers/deck/AJAConfigClient.h"
#include "drivers/deck/HyperDeckParser.h"
#include "drivers/deck/KiProFixture.h"
#include "drivers/devices/ImageProDriver.h"
#include "drivers/devices/ImageProFixture.h"
#include "drivers/devices/TeranexConfig.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace notkept {

const QString deviceName = QStringLiteral("Unit A");

// A fixture as a row starts it: its port, and how it reports `key`'s value to the connected driver.
struct Device {
    std::shared_ptr<void> fixture;
    quint16 port = 0;
    std::function<void(const QByteArray &value)> report;
    // How a wait moves on, for a fixture in a process of its own, whose answers take real time;
    // none where fake time moves on in small steps once the loopback traffic settled.
    std::function<void(FakeClock &clock)> step = {};
};

struct Row {
    const char *kind;
    RouterVendor vendor;
    std::function<Device()> start;
    // The key as the controller publishes it, and its value as the device first reports it.
    QString key;
    QString shortValue;
    // The longest value the driver keeps for the key.
    qsizetype bound;
    // What the operator is told once a longer value came.
    QString told;
    // The most of a kept value the controller shows, where the driver cuts a text it reads.
    std::optional<qsizetype> shown = std::nullopt;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.kind;
}

Device teranex()
{
    auto fixture = std::make_shared<TeranexFixture>();
    TeranexFixture *raw = fixture.get();
    return {fixture, fixture->port(),
            [raw](const QByteArray &value) { raw->push("VIDEO PROC AMP:\nGain: " + value + "\n\n"); }};
}

Device hyperDeck()
{
    auto fixture = std::make_shared<HyperDeckFixture>();
    HyperDeckFixture *raw = fixture.get();
    return {fixture, fixture->port(), [raw](const QByteArray &value) {
                raw->write("511 configuration:\nrecord prefix: " + value + "\n\n");
            }};
}

// A reply the deck's driver keeps whole, beside its fields, has a bound of its own.
Device hyperDeckReply()
{
    auto fixture = std::make_shared<HyperDeckFixture>();
    HyperDeckFixture *raw = fixture.get();
    return {fixture, fixture->port(),
            [raw](const QByteArray &value) { raw->write("212 commands:\n" + value + "\n\n"); }};
}

Device videohub()
{
    auto fixture = std::make_shared<VideohubFixture>();
    VideohubFixture *raw = fixture.get();
    return {fixture, fixture->port(),
            [raw](const QByteArray &value) { raw->write("CONFIGURATION:\nTake Mode: " + value + "\n\n"); }};
}

const QString kiProClip = QStringLiteral("eParamID_CurrentClip");

// The unit is asked for each value with a request of its own on every poll.
Device kiPro()
{
    auto fixture = std::make_shared<KiProFixture>();
    fixture->descriptors.replace(R"({"param_id": "eParamID_SysName"})",
                                 R"({"param_id": "eParamID_SysName"}, {"param_id": "eParamID_CurrentClip"})");
    KiProFixture *raw = fixture.get();
    return {fixture, fixture->port(), [raw](const QByteArray &value) {
                raw->parameters[kiProClip] = {QString::fromUtf8(value), {}};
            }};
}

// The processor is asked for its list of inputs on every poll, by a service in a process of its
// own: fake time stands still while the driver's requests run in real time, and moves on to the
// next poll once the driver waits for it. Every request begins at the instant the wait looks
// from, and its deadline is later than a poll's pause, so the pause is the driver's poll.
Device imagePro()
{
    auto fixture = std::make_shared<ImageProFixture>();
    ImageProFixture *raw = fixture.get();
    const auto step = [](FakeClock &clock) {
        const qint64 nextPoll = clock.monotonicMs() + ImageProDriver::pollMs;
        QElapsedTimer waited;
        waited.start();
        while (!clock.hasTimerAt(nextPoll) && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock.advance(ImageProDriver::pollMs);
    };
    return {fixture, quint16(fixture->port()),
            [raw](const QByteArray &value) {
                const QJsonArray list{QJsonObject{{"id", 3}, {"Name", QString::fromUtf8(value)}}};
                raw->inputs(QJsonDocument(list).toJson(QJsonDocument::Compact));
            },
            step};
}

// The longest input name whose list the driver reads whole.
const qsizetype imageProLongestName = ImageProDriver::replyLimit -
    ImageProFixture::answerSize(QJsonArray{QJsonObject{{"id", 3}, {"Name", ""}}});

// The longest clip whose answer the driver reads whole.
const qsizetype kiProLongestClip = AJAConfigClient::answerLimit - KiProFixture::reading(kiProClip, {}).size();

const Row rows[] = {
    {"Teranex", RouterVendor::blackmagicTeranex, teranex, QStringLiteral("VIDEO PROC AMP/Gain"),
     QStringLiteral("0"), TeranexConfig::valueTextLimit,
     NotKept::sentence(deviceName, {QStringLiteral("VIDEO PROC AMP/Gain")}, TeranexConfig::valueTextLimit)},
    {"HyperDeck", RouterVendor::blackmagicHyperDeck, hyperDeck, QStringLiteral("config.record prefix"),
     QStringLiteral("CAM"), HyperDeckParser::fieldValueLimit,
     NotKept::sentence(deviceName, {QStringLiteral("config.record prefix")},
                       HyperDeckParser::fieldValueLimit)},
    {"HyperDeck reply", RouterVendor::blackmagicHyperDeck, hyperDeckReply,
     QStringLiteral("device.commands xml"), QStringLiteral("<commands/>"), HyperDeckParser::replyTextLimit,
     NotKept::sentence(deviceName, {QStringLiteral("device.commands xml")}, HyperDeckParser::replyTextLimit)},
    // The router's settings block has one bound for all its lines together; its own sentence
    // says a line was not read.
    {"Videohub", RouterVendor::blackmagicVideohub, videohub, QStringLiteral("Take Mode"),
     QStringLiteral("true"), VideohubParser::configurationCharsLimit - QStringLiteral("Take Mode").size(),
     QStringLiteral("Unit A sent a settings block larger than this app reads (256 settings or 65536 "
                    "characters), so 1 of its lines were ignored.")},
    // The bound is the answer's, in bytes; a clip within it is shown as long as a name is.
    {"Ki Pro", RouterVendor::ajaKiPro, kiPro, QStringLiteral("kipro.clip"), QStringLiteral("A001"),
     kiProLongestClip,
     NotKept::sentence(deviceName, {QStringLiteral("kipro.clip")}, AJAConfigClient::answerLimit),
     deviceTextLimit},
    // One answer gives the whole list: the list goes, and the sentence names it by its own key.
    {"Image Pro", RouterVendor::barcoImagePro, imagePro, QStringLiteral("imagePro.input.3.name"),
     QStringLiteral("SDI 4"), imageProLongestName,
     NotKept::sentence(deviceName, {QStringLiteral("imagePro.input.ids")}, ImageProDriver::replyLimit),
     deviceTextLimit},
};

class NotKeptValue : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        DriverRegistry::registerAll();
        Clock::install(&clock);
    }

    void TearDown() override
    {
        controller.reset();
        LoopbackWire::settle();
        Clock::install(nullptr);
    }

    // Until `done` holds, moving on as the row's device needs.
    bool until(const Device &device, const std::function<bool()> &done)
    {
        if (!device.step)
            return RouterTestSupport::runUntil(clock, done);
        for (int steps = 0; steps < 4; ++steps) {
            LoopbackWire::settle();
            if (done())
                return true;
            device.step(clock);
        }
        return done();
    }

    std::optional<QString> published(const QString &key) const
    {
        const QMap<QString, QString> &raw = controller->deviceConfig().raw;
        const auto found = raw.constFind(key);
        return found == raw.cend() ? std::nullopt : std::optional(*found);
    }

    FakeClock clock;
    std::unique_ptr<RouterController> controller;
};

TEST_P(NotKeptValue, TakesTheOlderValueAwayAndTellsWhy)
{
    const Row &row = GetParam();
    const Device device = row.start();
    RouterConnection record;
    record.vendor = row.vendor;
    record.name = deviceName;
    record.host = QStringLiteral("127.0.0.1");
    record.port = device.port;
    controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
    controller->connect();
    ASSERT_TRUE(until(device, [&] { return controller->isConnected(); }));
    device.report(row.shortValue.toUtf8());
    ASSERT_TRUE(until(device, [&] { return published(row.key) == row.shortValue; }));

    // The longest value is kept; one character more is not, and the older value goes with it.
    const QByteArray longest(row.bound, 'v');
    device.report(longest);
    const QString shown = QString(longest).left(row.shown.value_or(row.bound));
    ASSERT_TRUE(until(device, [&] { return published(row.key) == shown; }));
    device.report(row.shortValue.toUtf8());
    ASSERT_TRUE(until(device, [&] { return published(row.key) == row.shortValue; }));
    device.report(longest + 'v');
    EXPECT_TRUE(until(device, [&] { return !published(row.key); }))
        << "still shown: " << published(row.key).value_or(QString()).left(40).toStdString();
    EXPECT_EQ(controller->statusMessage(), row.told);
    EXPECT_TRUE(controller->isConnected());
}

INSTANTIATE_TEST_SUITE_P(EveryKindKeepingSettings, NotKeptValue, ::testing::ValuesIn(rows),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.kind);
                             name.remove(u' ');
                             return name.toStdString();
                         });

// Why a kind of driver has no row above: it keeps no device value within a bound past which the
// value is not kept.
struct NoRow {
    DriverFactory::DriverType type;
    const char *why;
};

using Type = DriverFactory::DriverType;
const char *const noSettings = "reports no settings: crosspoints, locks and port names alone";
const NoRow noRows[] = {
    {Type::simulator, "has no peer: every value is its own"},
    {Type::swp08, noSettings},
    {Type::kumo, noSettings},
    {Type::lightware, noSettings},
    {Type::extronSIS, noSettings},
    {Type::quartz, noSettings},
    {Type::utahRCP3, noSettings},
    {Type::deckGroup, "reports no settings: its decks are devices of their own"},
    {Type::capture, "has no peer on the network: each read publishes the card's whole configuration"},
    {Type::atem, "reads binary commands of fixed widths: no name is longer than its field"},
    {Type::customDevice,
     "publishes its own log of lines, within CustomDeviceLog's bounds, the oldest going first"},
    {Type::camera,
     "publishes the head's state as numbers, whole from each answer; an answer past its bound is none, as "
     "silence is"},
    {Type::panasonicController, "publishes the camera it selects and its address, from one answer a poll"},
    {Type::canonController, "publishes the camera it selects, of its own numbering, from one answer a poll"},
    {Type::sonyController, "publishes one identity answer of a bounded datagram, replaced by the next"},
    {Type::pjLink,
     "reads one line within PJLinkSession bufferLimit: a longer one is no answer and ends the "
     "exchange"},
    {Type::hyperDeckTransport, "publishes its transfer engine's own report, the whole map each time"},
};

// Every kind of driver a saved device gets is checked above or says why not, so a kind added
// tomorrow fails here until it is one or the other. A simulated device's driver has no peer.
TEST(NotKeptKinds, EveryKindOfDriverIsCheckedOrSaysWhyNot)
{
    const auto typeOf = [](RouterVendor vendor) {
        RouterConnection record;
        record.vendor = vendor;
        return DriverFactory::driverType(record);
    };
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        const Type type = typeOf(vendor);
        const bool checked =
            std::ranges::any_of(rows, [&](const Row &row) { return typeOf(row.vendor) == type; });
        const bool excused = std::ranges::any_of(noRows, [&](const NoRow &no) { return no.type == type; });
        EXPECT_NE(checked, excused) << RouterVendors::rawValue(vendor).toStdString()
                                    << (checked ? " has a row and says why it has none"
                                                : " has no row and says nothing of why");
    }
}

} // namespace notkept
