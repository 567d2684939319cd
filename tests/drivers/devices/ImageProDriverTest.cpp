// The image processor driver against a JSON-RPC service in Python on loopback, with its poll on
// fake time: the connect sequence, refused and failing requests, commands and read-backs.
#include "ImageProFixture.h"

#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"

#include "drivers/devices/ImageProDriver.h"
#include "drivers/runtime/NotKept.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;
using TestSupport::run;
using Map = QMap<QString, QString>;

// Every test gets its own processor, fake clock, driver and spy. The network between driver and
// processor runs in real time, while the poll pause, the request deadlines and the report pace run
// on the fake clock, so a test has to move both: advance the clock to set something off, then spin
// the event loop until its effect arrives.
class ImageProDriverTest : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The clock goes in before any
    // driver exists, so the timers a driver sets land on fake time from the start.
    void SetUp() override
    {
        ASSERT_GT(processor.port(), 0) << "the JSON-RPC fixture did not start";
        Clock::install(&clock);
    }
    void TearDown() override
    {
        // The driver goes first, while the fake clock its timers were set on is still installed.
        driver.reset();
        Clock::install(nullptr);
        // The timeout is static and would outlive the test, so it is put back for tests that don't
        // set their own.
        ImageProDriver::setTransferTimeout(4000);
    }

    // In force only after a test passes it to setTransferTimeout. sweep() advances by exactly this
    // much to end an unanswered request, so the two must stay equal.
    static constexpr qint64 transferTimeoutMs = 300;

    // Only the host varies: the port is the fixture's even when the host is empty or malformed, so
    // the host alone decides those outcomes.
    RouterConnection record(const QString &host = QStringLiteral("127.0.0.1")) const
    {
        RouterConnection connection;
        connection.name = QStringLiteral("Stage");
        connection.vendor = RouterVendor::barcoImagePro;
        connection.host = host;
        connection.port = processor.port();
        return connection;
    }

    // May be called again within a test: the new driver replaces the last one and the new spy
    // starts empty, so each row of a table sees only its own events.
    void connectDriver(const RouterConnection &connection)
    {
        driver = std::make_unique<ImageProDriver>(connection);
        // Attached before connect() so that the events of the connect itself are recorded.
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        run(driver->connect());
    }

    // Spins the event loop until the condition holds (the network runs in real time).
    static bool until(const std::function<bool()> &condition)
    {
        // Real time, not the fake clock: a condition that never comes true costs five seconds
        // instead of hanging the test.
        QElapsedTimer waited;
        waited.start();
        while (!condition() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more, so a condition met by the last round of events still counts.
        return condition();
    }

    // One poll sweep: the 2 s pause on fake time, then its requests until the poll waits again
    // or the driver gave up. The requests of the `unanswered` methods, in that order, reach the
    // processor and get no answer: each ends at its deadline, on fake time too.
    void sweep(const QStringList &unanswered = {})
    {
        clock.advance(ImageProDriver::pollMs);
        for (const QString &method : unanswered) {
            // The clock may move only once this request has reached the processor; moved sooner,
            // it would not be this request's deadline that passes. With two methods the step runs
            // twice: the second request goes out after the first has timed out, and the clock ends
            // 600 ms further on.
            ASSERT_TRUE(until([&] {
                const QJsonArray log = processor.log();
                return !log.isEmpty() &&
                    log.last().toObject().value("request").toObject().value("method").toString() == method;
            }));
            clock.advance(transferTimeoutMs);
        }
        // Taken after the deadlines above have passed, because the next pause counts from the end
        // of the sweep. Fake time stands still from here, so the poll's timer must sit at exactly
        // this moment.
        const qint64 nextPoll = clock.monotonicMs() + ImageProDriver::pollMs;
        // The second condition is for a sweep in which the driver fails: it sets no further pause,
        // and waiting for the timer alone would run into the five second limit.
        ASSERT_TRUE(
            until([&] { return clock.hasTimerAt(nextPoll) || !eventsOf<DriverEvent::Error>(*spy).empty(); }));
    }

    // The texts come in the order the errors were emitted, and only since the spy was last
    // cleared.
    std::vector<QString> errors() const
    {
        std::vector<QString> texts;
        for (const auto &error : eventsOf<DriverEvent::Error>(*spy))
            texts.push_back(error.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the processor and the clock outlive the driver
    // that uses them.
    ImageProFixture processor;
    FakeClock clock;
    std::unique_ptr<ImageProDriver> driver;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(ImageProDriverTest, ConnectReadsEverythingOnceWithStringIDs)
{
    connectDriver(record());
    ASSERT_EQ(eventsOf<DriverEvent::Connected>(*spy).size(), 1u);
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).front().state.model, QStringLiteral("ImagePRO-4K"));
    const auto statuses = eventsOf<DriverEvent::Status>(*spy);
    // Only the first of the two texts is compared below.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses.front().text, QStringLiteral("Contacting ImagePRO-4K at 127.0.0.1…"));

    const QJsonArray log = processor.log();
    const QStringList methods{"getFrameSettings", "powerStatus",      "listInputs", "listSources",
                              "listOutputs",      "listDestinations", "listPresets"};
    // Checked before the loop, which indexes both lists with the same i.
    ASSERT_EQ(log.size(), methods.size());
    for (qsizetype i = 0; i < log.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        const QJsonObject body = entry.value("request").toObject();
        EXPECT_EQ(entry.value("path").toString(), "/");
        EXPECT_EQ(entry.value("type").toString(), "application/json");
        EXPECT_EQ(body.value("jsonrpc").toString(), "2.0");
        EXPECT_EQ(body.value("method").toString(), methods.at(i));
        // Ids count from 1 over the connect: getFrameSettings goes out as "1" and listPresets, the
        // seventh, as "7".
        EXPECT_EQ(body.value("id"), QJsonValue(QString::number(i + 1))) << "ids are JSON strings";
        const QJsonObject expected =
            methods.at(i) == "listPresets" ? QJsonObject{{"ScreenDest", -1}, {"AuxDest", -1}} : QJsonObject{};
        EXPECT_EQ(body.value("params").toObject(), expected);
    }

    const auto published = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    // The answers of all the queries arrive together in a single report.
    ASSERT_EQ(published.size(), 1u);
    const Map &map = published.front().changes;
    EXPECT_EQ(map.value("imagePro.frame.autoTake"), "1");
    EXPECT_EQ(map.value("imagePro.slot.ids"), "0");
    EXPECT_EQ(map.value("imagePro.slot.0.status"), "3");
    EXPECT_EQ(map.value("imagePro.power.psu2"), "2");
    EXPECT_EQ(map.value("imagePro.input.ids"), "1,3");
    EXPECT_EQ(map.value("imagePro.aux.ids"), "0,1");
    // The list holds ids but is ordered by presetSno: id 5 has number 2 and id 4 has 3.1, so 5
    // comes first although its id is higher.
    EXPECT_EQ(map.value("imagePro.preset.ids"), "5,4") << "by preset number: 2 before 3.1";
    EXPECT_EQ(map.value("imagePro.preset.4.sno"), "3.1");

    sweep();
    // Seven requests from the connect and two from the sweep make nine.
    EXPECT_EQ(processor.requests().size(), 9) << "a sweep reads inputs and destinations";
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size(), 1u)
        << "nothing changed, nothing published";
}

TEST_F(ImageProDriverTest, ConnectFailuresAndRefusedOptionalQueries)
{
    // Each row scripts one misbehaving method or one bad host. A refusal, meaning an answer with a
    // success other than 0, is fatal for getFrameSettings but not for listPresets. A success that
    // isn't a number counts as no success at all, and a host carrying a path or query is turned
    // down as an address. An empty host gets a sentence of its own.
    const struct {
        QByteArray script;
        QString host;
        std::optional<QString> error; // none: it connects
    } rows[] = {
        {R"({"listPresets": {"success": 2}})", "127.0.0.1", std::nullopt},
        {R"({"getFrameSettings": {"success": 5}})", "127.0.0.1",
         "The ImagePRO-4K refused getFrameSettings (success 5)."},
        {R"({"powerStatus": "html"})", "127.0.0.1",
         "The ImagePRO-4K didn't answer: Protocol error: powerStatus answered without result.success"},
        {R"({"listInputs": "status500"})", "127.0.0.1",
         "The ImagePRO-4K didn't answer: Connection error: HTTP 500"},
        {R"({"getFrameSettings": {"success": "abc"}})", "127.0.0.1",
         "The ImagePRO-4K didn't answer: Protocol error: getFrameSettings answered without result.success"},
        {"{}", "bad host", "The ImagePRO-4K didn't answer: Protocol error: Bad address for the ImagePRO-4K."},
        {"{}", "127.0.0.1/admin?x=",
         "The ImagePRO-4K didn't answer: Protocol error: Bad address for the ImagePRO-4K."},
        {"{}", "", "No address for this device. Edit it and set a host."},
    };
    for (const auto &row : rows) {
        // The processor is shared by all rows and keeps its script between them. Null returns a
        // method to its normal answer, so this undoes whatever an earlier row set; a row of "{}"
        // then changes nothing.
        ASSERT_TRUE(processor.script(R"({"*": null, "listPresets": null, "getFrameSettings": null,
                                       "powerStatus": null, "listInputs": null})"));
        ASSERT_TRUE(processor.script(row.script));
        connectDriver(record(row.host));
        if (!row.error) {
            ASSERT_EQ(eventsOf<DriverEvent::Connected>(*spy).size(), 1u);
            // The refused list leaves its key out altogether instead of publishing an empty value.
            EXPECT_FALSE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).front().changes.contains(
                "imagePro.preset.ids"));
        } else {
            EXPECT_EQ(errors(), std::vector<QString>{*row.error}) << row.script.constData();
            EXPECT_TRUE(eventsOf<DriverEvent::Connected>(*spy).empty());
        }
    }
}

TEST_F(ImageProDriverTest, ThreeMissesInARowFailTheDeviceWithTheLastErrorsSentence)
{
    // The wording depends on the kind of the last error. A protocol error means something does
    // answer, only not as expected; a connection error, which includes HTTP 500, reads as having
    // stopped answering.
    const struct {
        QByteArray script;
        QString error;
    } rows[] = {
        {R"({"*": "html"})",
         "The device at 127.0.0.1 keeps answering, but not as an ImagePRO-4K: Protocol error: "
         "listInputs answered without result.success"},
        {R"({"*": "status500"})", "The ImagePRO-4K stopped answering: Connection error: HTTP 500"},
        {R"({"*": "huge"})",
         "The device at 127.0.0.1 keeps answering, but not as an ImagePRO-4K: Protocol error: "
         "The answer ran past 4 MB, more than this app reads of it, so it was dropped."},
    };
    for (const auto &row : rows) {
        // Lifts the previous row's script first, since "*" covers the connect queries too and the
        // new driver could not connect.
        ASSERT_TRUE(processor.script(R"({"*": null})"));
        connectDriver(record());
        ASSERT_TRUE(processor.script(row.script));
        // A sweep asks listInputs and then listDestinations, so this one makes misses one and two.
        sweep();
        EXPECT_TRUE(errors().empty()) << "two misses are not yet a failure";
        // The count carries over from the last sweep, so listInputs is the third miss and the
        // driver fails there. That is why the protocol sentence names listInputs and not
        // listDestinations.
        sweep();
        EXPECT_EQ(errors(), std::vector<QString>{row.error});
        // A failed driver turns a write down as not connected.
        EXPECT_EQ(run(driver->setConfiguration({{"imagePro.cmd.cut", "1"}})).error(),
                  DriverError::notConnected());
        const qsizetype asked = processor.requests().size();
        clock.advance(10 * ImageProDriver::pollMs);
        EXPECT_EQ(processor.requests().size(), asked) << "polling stopped";
    }
}

TEST_F(ImageProDriverTest, ARefusedAnswerResetsTheMissCountAndSilenceTimesOut)
{
    // The deadline has to match the step by which sweep() advances the clock for an unanswered
    // request.
    ImageProDriver::setTransferTimeout(transferTimeoutMs);
    connectDriver(record());
    // The two misses are of different kinds, an HTTP error and a silence, and count alike.
    ASSERT_TRUE(processor.script(R"({"listInputs": "status500", "listDestinations": "silent"})"));
    sweep({"listDestinations"}); // two misses
    // A success of 1 is a refusal, yet it is an answer and so ends the run of misses.
    ASSERT_TRUE(processor.script(R"({"listInputs": {"success": 1}, "listDestinations": null})"));
    sweep(); // answered: the count starts again
    ASSERT_TRUE(processor.script(R"({"listInputs": "silent", "listDestinations": "silent"})"));
    // Misses one and two of a new run. Had the refusal not reset the count, the first silence here
    // would have been the third miss and an error would show below.
    sweep({"listInputs", "listDestinations"});
    EXPECT_TRUE(errors().empty());
    // Only listInputs is named: its timeout is the third miss in a row, and the driver gives up
    // before it asks for listDestinations.
    sweep({"listInputs"});
    ASSERT_EQ(errors().size(), 1u);
    // Only the beginning is compared; the text after it describes the timeout itself.
    EXPECT_TRUE(
        errors().front().startsWith(QStringLiteral("The ImagePRO-4K stopped answering: Connection error: ")));
}

TEST_F(ImageProDriverTest, CommandsSendTheirRequestsAndPublishReadBacks)
{
    connectDriver(record());
    spy->clear();
    // Each row gives the keys written, the one request they must cause and the exact report that
    // follows. Source 7 is listed and reads back by its name, while 9 is not and reads back as
    // "source 9". A recall of "3.1:1" splits at the colon into presetSno 3.1 and type 1, read back
    // as pgm. Take and cut ignore their value, even an empty one, and publish nothing.
    const struct {
        Map write;
        QString method;
        QJsonObject params;
        Map readBack;
    } rows[] = {
        {{{"imagePro.aux.1.setSource", "7"}},
         "changeAuxContent",
         {{"id", 1}, {"PgmLastSrcIndex", 7}, {"PvwLastSrcIndex", 7}},
         {{"imagePro.aux.1.sent", "Camera"}}},
        {{{"imagePro.aux.0.setSource", "9"}},
         "changeAuxContent",
         {{"id", 0}, {"PgmLastSrcIndex", 9}, {"PvwLastSrcIndex", 9}},
         {{"imagePro.aux.0.sent", "source 9"}}},
        {{{"imagePro.aux.1.setTestPattern", "13"}},
         "changeAuxContent",
         {{"id", 1}, {"TestPattern", 13}},
         {{"imagePro.aux.1.patternSent", "13"}}},
        {{{"imagePro.preset.recall", "3.1:1"}},
         "activatePreset",
         {{"presetSno", 3.1}, {"type", 1}},
         {{"imagePro.preset.sent", "3.1:pgm"}}},
        {{{"imagePro.preset.recall", "2:0"}},
         "activatePreset",
         {{"presetSno", 2}, {"type", 0}},
         {{"imagePro.preset.sent", "2:pvw"}}},
        {{{"imagePro.cmd.take", "x"}}, "allTrans", {}, {}},
        {{{"imagePro.cmd.cut", ""}}, "cut", {}, {}},
    };
    for (const auto &row : rows) {
        spy->clear();
        ASSERT_TRUE(run(driver->setConfiguration(row.write))) << row.method.toStdString();
        // The last request is certain to be the command: fake time stands still, so no poll can
        // slip in after it.
        const QJsonObject sent = processor.requests().back();
        EXPECT_EQ(sent.value("method").toString(), row.method);
        EXPECT_EQ(sent.value("params").toObject(), row.params);
        const auto published = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
        if (row.readBack.isEmpty())
            EXPECT_TRUE(published.empty());
        else
            EXPECT_EQ(published.back().changes, row.readBack);
    }
}

TEST_F(ImageProDriverTest, RefusedAndMalformedWritesStopTheBatch)
{
    connectDriver(record());
    ASSERT_TRUE(processor.script(R"({"changeAuxContent": {"success": 4}})"));
    const qsizetype before = processor.requests().size();
    // The keys are written in the map's order, not in the order given here: "imagePro.aux…" sorts
    // before "imagePro.cmd…", so the refused source comes first and ends the batch.
    EXPECT_EQ(run(driver->setConfiguration({{"imagePro.cmd.take", "1"}, {"imagePro.aux.0.setSource", "7"}}))
                  .error(),
              DriverError::protocolError(QStringLiteral("changeAuxContent returned success 4")));
    EXPECT_EQ(processor.requests().size(), before + 1) << "the aux key sorts first; the take is not sent";
    // The value is checked before anything is sent. The answer is a protocol error and not
    // notConnected, so the refusal above has left the device connected.
    EXPECT_EQ(run(driver->setConfiguration({{"imagePro.aux.2.setFreeze", "true"}})).error(),
              DriverError::protocolError(QStringLiteral("Freeze wants \"0\" or \"1\", not \"true\".")));
    // The ids key is published by the driver but can't be written.
    EXPECT_EQ(run(driver->setConfiguration({{"imagePro.aux.ids", "1"}})).error(),
              DriverError::unsupported(QStringLiteral("Setting imagePro.aux.ids")));
    // Neither of the last two writes reached the processor.
    EXPECT_EQ(processor.requests().size(), before + 1);
}

TEST_F(ImageProDriverTest, FreezeIsReadBackHalfASecondLater)
{
    connectDriver(record());
    spy->clear();
    ASSERT_TRUE(run(driver->setConfiguration({{"imagePro.aux.0.setFreeze", "1"}})));
    // The mode is the value written, and the id is the number in the key.
    EXPECT_EQ(processor.requests().back().value("params").toObject(),
              (QJsonObject{{"type", 3}, {"id", 0}, {"screengroup", 0}, {"mode", 1}}));
    // Unlike a source change, a freeze is not reported from what was sent; the value is published
    // only after the unit has been asked.
    EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty());
    // This is shorter than the poll's pause, so the request that follows is the read-back and not
    // the next sweep.
    clock.advance(ImageProDriver::freezeReadbackMs);
    ASSERT_TRUE(until([&] { return !eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty(); }));
    EXPECT_EQ(processor.requests().back().value("method").toString(), "listDestinations");
    // The whole list was read again, yet only the key whose value changed is reported.
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).front().changes,
              (Map{{"imagePro.aux.0.frzMode", "1"}}));
}

// A unit that lists other aux destinations at every poll: the driver and its controller hold one
// answer's worth of keys, since the ids the unit stops listing are forgotten.
TEST_F(ImageProDriverTest, AuxesTheUnitStopsListingAreForgotten)
{
    // The controller here makes its own driver, so the fixture's driver and spy stay empty in this
    // test.
    DriverRegistry::registerAll();
    RouterController controller(record(), nullptr, nullptr, nullptr);
    // A reference, so each later look sees what the controller holds at that moment.
    const QMap<QString, QString> &held = controller.deviceConfig().raw;
    // Every round lists 256 ids that no other round uses: round 0 has 0 to 255 and round 4 has
    // 1024 to 1279. The names repeat, so the rounds differ in their ids alone.
    const auto list = [&](int round) {
        QJsonArray auxes;
        for (int n = 0; n < 256; ++n)
            auxes.append(QJsonObject{
                {"id", round * 256 + n}, {"Name", QStringLiteral("Aux %1").arg(n)}, {"FrzMode", 0}});
        ASSERT_TRUE(processor.auxes(QJsonDocument(auxes).toJson(QJsonDocument::Compact)));
    };
    // A poll's requests run in real time, with fake time standing still so that no deadline
    // passes meanwhile: the poll is over once its next pause is set.
    const auto reached = [&](int round) {
        // Round 0 is the connect, which is already under way and has no pause to wait out.
        if (round > 0)
            clock.advance(ImageProDriver::pollMs);
        const qint64 nextPoll = clock.monotonicMs() + ImageProDriver::pollMs;
        until([&] { return clock.hasTimerAt(nextPoll); });
        // Less than the poll's pause, so the merge runs without starting another poll.
        clock.advance(1000); // the controller's merge of buffered values
        QCoreApplication::processEvents();
        // The list must begin with the round's first id, such as "256," for round 1. The comma
        // keeps a longer number with the same digits from matching.
        return held.value("imagePro.aux.ids").startsWith(QString::number(round * 256) + u',');
    };
    const auto auxKeys = [&] {
        return std::count_if(held.keyBegin(), held.keyEnd(),
                             [](const QString &key) { return key.startsWith(u"imagePro.aux."); });
    };
    list(0);
    controller.connect();
    ASSERT_TRUE(reached(0));
    const qsizetype one = auxKeys();
    // At least a name and a freeze mode for each of the 256 destinations.
    EXPECT_GE(one, 256 * 2);
    for (int round = 1; round <= 4; ++round) {
        list(round);
        ASSERT_TRUE(reached(round)) << round;
    }
    // Five rounds have listed 1280 different ids by now; if the old ones stayed, the count would
    // be about five times as large.
    EXPECT_EQ(auxKeys(), one) << "ids the unit no longer lists are dropped";
    EXPECT_FALSE(held.contains("imagePro.aux.0.name"));
    // Id 1024 is 4 × 256, the first of the last round.
    EXPECT_EQ(held.value("imagePro.aux.1024.name"), "Aux 0");
}

// A list answered past its bound takes every key its last answer gave away, says so once a pass
// while the other queries keep the device answering, and comes back whole with a normal answer.
TEST_F(ImageProDriverTest, AListPastItsBoundGoesAndIsToldOfUntilItIsReadAgain)
{
    connectDriver(record());
    // In sorted order, since it is compared with a sorted list and with the keys of a map.
    const QStringList inputKeys{"imagePro.input.1.name", "imagePro.input.3.format", "imagePro.input.3.name",
                                "imagePro.input.3.sync", "imagePro.input.3.video",  "imagePro.input.ids"};
    const auto told = [&] {
        QStringList texts;
        for (const auto &status : eventsOf<DriverEvent::Status>(*spy))
            texts.append(status.text);
        return texts;
    };
    // The sentence names the list by its ids key, not by the method that was asked.
    const QString inputsSentence =
        NotKept::sentence("Stage", {"imagePro.input.ids"}, ImageProDriver::replyLimit);
    // Only this list is too long. listDestinations still answers in every sweep and ends the run
    // of misses, so the device never reaches the limit.
    ASSERT_TRUE(processor.script(R"({"listInputs": "huge"})"));
    spy->clear();
    sweep();
    auto reports = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(reports.size(), 1u);
    // The order in which the keys are reported gone doesn't matter, so they are sorted before the
    // comparison.
    QStringList gone = reports.front().gone;
    gone.sort();
    EXPECT_EQ(gone, inputKeys);
    EXPECT_TRUE(reports.front().changes.isEmpty());
    EXPECT_EQ(told(), QStringList{inputsSentence});

    // Pass after pass it is told again, with nothing left to take, and the device stays up.
    for (int pass = 0; pass < ImageProDriver::missesToFail; ++pass) {
        spy->clear();
        sweep();
        EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty());
        EXPECT_EQ(told(), QStringList{inputsSentence});
    }
    EXPECT_TRUE(errors().empty());

    ASSERT_TRUE(processor.script(R"({"listInputs": null})"));
    spy->clear();
    sweep();
    reports = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(reports.size(), 1u);
    // The values are the same as before the loss, but the driver had dropped them, so every key is
    // reported as a change again.
    EXPECT_EQ(reports.front().changes.keys(), inputKeys);
    EXPECT_EQ(reports.front().changes.value("imagePro.input.3.name"), "SDI 3");
    EXPECT_TRUE(told().isEmpty());

    // Two lists past their bound in one pass are told of in one sentence.
    ASSERT_TRUE(processor.script(R"({"listInputs": "huge", "listDestinations": "huge"})"));
    // Two oversized answers make two misses in a row, one short of failing, because the sweep
    // before was answered in full.
    spy->clear();
    sweep();
    EXPECT_EQ(told(),
              QStringList{NotKept::sentence("Stage", {"imagePro.input.ids", "imagePro.aux.ids"},
                                            ImageProDriver::replyLimit)});
    EXPECT_TRUE(errors().empty());
}

// A list past what one report carries reaches the controller as several reports, none larger
// than a report may be and each a report's pace after the one before, every key in one of them.
TEST_F(ImageProDriverTest, AListPastOneReportArrivesInSlicesWithEveryKey)
{
    // Every aux destination and preset a processor may list: more keys than two reports carry.
    const qsizetype last = ImageProConfig::listLimit - 1;
    QJsonArray auxes;
    QJsonArray presets;
    for (int n = 0; n <= last; ++n) {
        auxes.append(QJsonObject{{"id", n}, {"Name", QStringLiteral("Aux %1").arg(n)}, {"FrzMode", 0}});
        presets.append(
            QJsonObject{{"id", n}, {"Name", QStringLiteral("Look %1").arg(n)}, {"presetSno", n + 1}});
    }
    ASSERT_TRUE(processor.auxes(QJsonDocument(auxes).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(processor.presets(QJsonDocument(presets).toJson(QJsonDocument::Compact)));
    driver = std::make_unique<ImageProDriver>(record());
    spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    // The task is held rather than run to its end: it pauses between reports on fake time, which
    // only this test moves forward.
    QCoro::Task<> connecting = driver->connect();
    ASSERT_TRUE(until([&] { return !eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty(); }));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size(), 1u) << "the rest waits its turn";
    // Each step lets one more pause pass. The limit of ten ends the loop if the connect never
    // finishes, and the assertion after it then reports that.
    for (int step = 0; step < 10 && !connecting.isReady(); ++step) {
        clock.advance(ImageProDriver::reportSliceMs);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(connecting.isReady());
    const auto reports = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_GE(reports.size(), 2u);
    Map reported;
    // The loop takes references into the list, so comparing addresses tells the last report from
    // the others.
    for (const auto &report : reports) {
        // Every report carries a whole slice but the last.
        if (&report != &reports.back()) {
            // Changed and dropped keys count together towards a slice.
            EXPECT_EQ(report.changes.size() + report.gone.size(), ImageProDriver::reportSliceKeys);
        }
        EXPECT_LE(report.changes.size() + report.gone.size(), ImageProDriver::reportSliceKeys);
        // Merges the slices, so the checks below don't depend on which report carried a key.
        reported.insert(report.changes);
    }
    const QString lastAux = QStringLiteral("imagePro.aux.%1.").arg(last);
    EXPECT_EQ(reported.value("imagePro.aux.0.name"), "Aux 0");
    EXPECT_EQ(reported.value(lastAux + "name"), QStringLiteral("Aux %1").arg(last));
    EXPECT_EQ(reported.value(lastAux + "frzMode"), "0");
    EXPECT_TRUE(reported.value("imagePro.aux.ids").endsWith(u',' + QString::number(last)));
    EXPECT_EQ(reported.value(QStringLiteral("imagePro.preset.%1.name").arg(last)),
              QStringLiteral("Look %1").arg(last));
    // Keys from outside the two long lists must come through the slicing as well.
    EXPECT_EQ(reported.value("imagePro.frame.autoTake"), "1");
}

// A processor that never ends its answer ends the connect with the driver's sentence at the
// answer's bound, having had no more of it read, and the driver goes without waiting.
TEST_F(ImageProDriverTest, AnEndlessAnswerEndsTheConnectAtItsBound)
{
    // Body and headers each have their own bound, and either one fails the connect as a protocol
    // error.
    const struct {
        HostileHttpPeer::Kind kind;
        QString error;
    } rows[] = {
        {HostileHttpPeer::Kind::endlessChunkedBody,
         "The ImagePRO-4K didn't answer: Protocol error: The answer ran past 4 MB, more than this app reads "
         "of it, so it was dropped."},
        {HostileHttpPeer::Kind::endlessHeaders,
         "The ImagePRO-4K didn't answer: Protocol error: The answer's headers ran past 64 KB or 100 lines, "
         "more than this app reads of them, so it was dropped."},
    };
    for (const auto &row : rows) {
        HostileHttpPeer peer(row.kind);
        RouterConnection connection = record();
        // Points the driver at the hostile peer; the fixture's processor takes no part in this
        // test.
        connection.port = peer.port();
        connectDriver(connection);
        EXPECT_EQ(errors(), std::vector<QString>{row.error});
        // The peer counts what it sent, which can exceed what the driver read because sockets
        // buffer data in between. The allowance is therefore well above 4 MB, while a driver that
        // kept on reading would still pass it.
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
        QElapsedTimer took;
        took.start();
        // Destroyed here, with the peer still alive, so that the measured time is the driver's
        // own. The limit is in real time, which the fake clock doesn't affect.
        driver.reset();
        EXPECT_LT(took.elapsed(), 500);
    }
}

} // namespace
