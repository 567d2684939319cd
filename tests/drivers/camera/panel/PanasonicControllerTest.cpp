// The AW-RP panel driver against a panel's HTTP camera interface on loopback; polls run on fake
// time.
#include "HttpPeer.h"
#include "TextPrinter.h"

#include "core/HttpAnswer.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using PanasonicAnswer = PanasonicControllerDriver::Answer;
using TestSupport::eventsOf;
using TestSupport::run;

// An AW-RP on loopback: XQC:03 (unless `knowsXQC03` is off, when it closes the connection as a
// panel does to a command it lacks), XQC:01 and XCN:01.
struct AWPanel : HttpPeer {
    // Shared by the commands: XCN:01 writes it and both XQC queries read it, so a selection shows
    // up in the next reading. Tests also set it directly, as if someone had pressed a button on
    // the panel.
    int selected = 1;
    bool knowsXQC03 = true;
    // Any value but 200 is sent with an empty body for every command, before the command is looked
    // at. A selection then leaves `selected` as it was, though the request is still recorded.
    int status = 200;

    AWPanel()
    {
        answer = [this](const Request &request) -> std::optional<QByteArray> {
            const QString command = QUrlQuery(request.target.section(u'?', 1)).queryItemValue("cmd");
            if (status != 200)
                return response(status, "");
            // The last part of the address follows from the camera, so a test can tell which
            // reading an address belongs to: camera 5 gives 192:168:000:25, published as
            // 192.168.0.25. An empty result makes HttpPeer close the connection.
            if (command == "XQC:03")
                return knowsXQC03
                    ? std::optional(response(200,
                                             "XQC:03:" + QByteArray::number(selected) + ":192:168:000:" +
                                                 QByteArray::number(20 + selected) + "\r\n"))
                    : std::nullopt;
            if (command == "XQC:01")
                return response(200, "XQC:01:" + QByteArray::number(selected) + "\r\n");
            // The prefix "XCN:01:" is seven characters long, so mid(7) is the camera number:
            // "XCN:01:12" selects 12. The number is echoed as it was received.
            if (command.startsWith("XCN:01:")) {
                selected = command.mid(7).toInt();
                return response(200, "XCN:01:" + command.mid(7).toLatin1());
            }
            return std::nullopt;
        };
    }
    // The commands in order of arrival, including any request that Qt repeated by itself.
    QStringList commands() const
    {
        QStringList found;
        for (const QString &target : targets())
            found << QUrlQuery(target.section(u'?', 1)).queryItemValue("cmd");
        return found;
    }
};

struct PanasonicControllerTest : ::testing::Test {
    FakeClock clock;
    AWPanel panel;
    std::unique_ptr<PanasonicControllerDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    // The fake clock has to be in place before connectPanel() creates the driver, whose polls are
    // driven by it.
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override
    {
        // The driver is destroyed first, while the fake clock is still installed, so that it does
        // not outlive the clock it was started with.
        driver.reset();
        Clock::install(nullptr);
    }

    // Creates a new driver and a new spy on each call, so events from an earlier connection are
    // gone, while the panel and its list of requests stay. Without a period the record's field is
    // unset and the driver's default applies.
    void connectPanel(std::optional<int> periodMs = std::nullopt)
    {
        RouterConnection record = RouterTestSupport::loopbackRecord(
            "Studio AW-RP", RouterVendor::panasonicController, panel.port());
        record.controllerPollMillisecondsRaw = periodMs;
        driver = std::make_unique<PanasonicControllerDriver>(record);
        // The spy is attached before connect(), or the first status event would be missed.
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        run(driver->connect());
    }
    QMap<QString, QString> lastChange() const
    {
        const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
        return changes.empty() ? QMap<QString, QString>() : changes.back().changes;
    }
    qsizetype changeCount() const
    {
        return qsizetype(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size());
    }
    // `count` is the total since the panel was created, the connect's own requests included. It is
    // met when the request arrives, which is before the driver has handled the answer, so checks
    // on published events need a further wait.
    bool waitForRequests(qsizetype count)
    {
        return runUntilAnswered(
            clock, [&] { return panel.requests.size() >= count; }, 20000, 10);
    }
};

// The map the driver should publish for a camera. An empty number stands for no selected camera,
// which differs from camera 0.
QMap<QString, QString> panasonicCamera(const QString &number, const QString &address = {})
{
    return CameraPanelKeys::selection(
        number.isEmpty() ? std::nullopt : std::optional<qint64>(number.toLongLong()), address);
}

TEST(PanasonicControllerParsing, XQCAnswers)
{
    using XQC03 = PanasonicControllerDriver::XQC03;
    // Leading zeros are dropped, so 002 becomes 2. Camera 0 and an address of zeros both read as
    // absent. An octet of 300 costs only the address, while camera 201 or a missing octet rejects
    // the whole answer; a surplus field at the end is ignored.
    const std::vector<std::pair<QString, std::optional<XQC03>>> xqc03{
        {"XQC:03:05:192:000:002:021", XQC03{5, "192.0.2.21"}},
        {"XQC:03:0:0:0:0:0", XQC03{}},
        {"XQC:03:05:192:0:2:300", XQC03{5, std::nullopt}},
        {"XQC: 03 :05:192:0:2:21:extra", XQC03{5, "192.0.2.21"}},
        {"XQC:03:201:192:0:2:21", std::nullopt},
        {"XQC:03:05:192:0:2", std::nullopt},
        {"XQC:01:05:192:0:2:21", std::nullopt},
        {"", std::nullopt}};
    for (const auto &[body, expected] : xqc03)
        EXPECT_EQ(PanasonicControllerDriver::parseXQC03(body), expected) << body.toStdString();

    // Two levels of optional: the outer one is empty when the text is no XQC:01 answer, the inner
    // one when the panel says that no camera is selected. "XQC:01:0:9" is thus a valid reading
    // without a camera, while "XQC:01:201" is no reading at all.
    const std::vector<std::pair<QString, std::optional<std::optional<int>>>> xqc01{
        {"XQC:01:7", std::optional<int>(7)},
        {"XQC:01: 7", std::optional<int>(7)},
        {"XQC:01:0:9", std::optional<int>()},
        {"XQC: 01:7", std::nullopt},
        {"XQC:01:201", std::nullopt},
        {"XQC:01", std::nullopt},
        {"er1:XQC", std::nullopt}};
    for (const auto &[body, expected] : xqc01)
        EXPECT_EQ(PanasonicControllerDriver::parseXQC01(body), expected) << body.toStdString();
}

TEST(PanasonicControllerParsing, UrlsPeriodsAndTheLossLimit)
{
    // Blanks around the host are trimmed and port 80 is left out of the address, while 8080 is
    // written. A blank inside the host gives no URL.
    EXPECT_EQ(PanasonicControllerDriver::commandUrl(" 10.0.0.5\t", 80, "XQC:03")->toString(),
              "http://10.0.0.5/cgi-bin/aw_cam?cmd=XQC:03&res=1");
    EXPECT_EQ(PanasonicControllerDriver::commandUrl("10.0.0.5", 8080, "XCN:01:7")->toString(),
              "http://10.0.0.5:8080/cgi-bin/aw_cam?cmd=XCN:01:7&res=1");
    EXPECT_FALSE(PanasonicControllerDriver::commandUrl("10.0.0 5", 80, "XQC:03"));
    // Each row is the configured value, the period used and the failed polls allowed. No value
    // means 200 ms, and 10 is raised to 50. The limit changes between 199 ms, with six polls, and
    // 200 ms, with five.
    const std::vector<std::tuple<std::optional<int>, qint64, int>> periods{
        {std::nullopt, 200, 5}, {10, 50, 6}, {199, 199, 6}, {200, 200, 5}, {1000, 1000, 5}};
    for (const auto &[raw, period, limit] : periods) {
        // lossLimit() gets the period after the lower bound was applied, not the raw setting: 10
        // becomes 50, and 50 gives six.
        EXPECT_EQ(PanasonicControllerDriver::periodMs(raw), period);
        EXPECT_EQ(PanasonicControllerDriver::lossLimit(period), limit) << period;
    }
}

TEST(PanasonicControllerParsing, ConnectFailureAndRefusalSentences)
{
    using Unreachable = PanelHttp::Unreachable;
    const QString noAnswer =
        "No answer from 10.0.0.5. Check the address, and that the controller's LAN port is on this network.";
    // Longer than the 60 characters the sentence quotes, so the expected text is cut there and
    // ends in an ellipsis.
    const QString seventy(70, u'x');
    // The fields are kind, detail text, HTTP status and the reason for being unreachable. The
    // detail is appended for a timeout and for a closed connection, but the "x" of the refused,
    // not found and no network rows must not appear. A silent answer without detail falls back to
    // the general sentence.
    const std::vector<std::pair<PanasonicAnswer, QString>> cases{
        {PanasonicAnswer{PanasonicAnswer::Kind::silent, "Connection closed"},
         "10.0.0.5:80 accepted the connection and then closed it without answering. An AW-RP does that to a "
         "command it does not implement, so the panel is reachable — check that this address is the "
         "controller "
         "and not another Panasonic device. Connection closed"},
        {PanasonicAnswer{PanasonicAnswer::Kind::silent}, noAnswer},
        {PanasonicAnswer{PanasonicAnswer::Kind::body, "XQC"}, noAnswer},
        {PanasonicAnswer{PanasonicAnswer::Kind::unreachable, "x", 0, Unreachable::refused},
         "10.0.0.5 refused the connection on port 80 — it answered instantly rather than ignoring the "
         "request, "
         "so the address is live on this network and nothing is serving there. The panel's LAN service is "
         "not "
         "running: power-cycle it, and check its network settings have not been changed."},
        {PanasonicAnswer{PanasonicAnswer::Kind::unreachable, "x", 0, Unreachable::notFound},
         "10.0.0.5 could not be looked up at all, so nothing was sent. Check the spelling, or use the "
         "panel's IP "
         "address instead of a name."},
        {PanasonicAnswer{PanasonicAnswer::Kind::unreachable, "x", 0, Unreachable::noNetwork},
         "This computer has no network connection, so nothing was sent to 10.0.0.5."},
        {PanasonicAnswer{PanasonicAnswer::Kind::unreachable, "The request timed out.", 0,
                         Unreachable::timedOut},
         noAnswer + " The request timed out."},
        {PanasonicAnswer{PanasonicAnswer::Kind::unparsed, " ER1:XQC "},
         "10.0.0.5:80 is a Panasonic camera, not an AW-RP controller — it answered with ER1:XQC, which is "
         "how a "
         "camera says it does not know that command. Edit this device, change its type to PTZ Camera, and "
         "choose "
         "the model it is — the address stays as it is."},
        {PanasonicAnswer{PanasonicAnswer::Kind::unparsed, seventy},
         "10.0.0.5:80 answered /cgi-bin/aw_cam with 200, but with “" + QString(60, u'x') +
             "…” — not an XQC answer. Check that this address is the controller and not another device."},
        {PanasonicAnswer{PanasonicAnswer::Kind::badAddress},
         "10.0.0.5 is not an address this app can reach. Edit the device and enter just the IP address or "
         "host "
         "name."},
        {PanasonicAnswer{PanasonicAnswer::Kind::status, {}, 403},
         "10.0.0.5:80 refused the request — HTTP 403. This app sends no credentials, so either the "
         "controller has "
         "an account set on it, or this address is not the controller."},
        {PanasonicAnswer{PanasonicAnswer::Kind::status, {}, 404},
         "10.0.0.5:80 answered, but it does not serve /cgi-bin/aw_cam — HTTP 404. Every AW-RP serves that "
         "page, so "
         "check what is on this address."},
        {PanasonicAnswer{PanasonicAnswer::Kind::status, {}, 500},
         "10.0.0.5:80 answered /cgi-bin/aw_cam with HTTP 500, not the 200 an AW-RP answers with. Check what "
         "is on "
         "this address."}};
    for (const auto &[answer, sentence] : cases)
        EXPECT_EQ(PanasonicControllerDriver::connectFailure("10.0.0.5", 80, answer), sentence);

    EXPECT_EQ(
        PanasonicControllerDriver::writeRefusal(PanasonicAnswer{PanasonicAnswer::Kind::status, {}, 401}, 7,
                                                " host "),
        "The controller refused CAM7 — HTTP 401. This app sends no credentials, so a 401 or 403 means an "
        "account is set on the panel.");
    // The host goes into the sentence as given, blanks included, which explains the double spaces
    // in the expected text.
    EXPECT_EQ(PanasonicControllerDriver::writeRefusal(PanasonicAnswer{PanasonicAnswer::Kind::unreachable,
                                                                      "Connection refused", 0,
                                                                      Unreachable::refused},
                                                      7, " host "),
              "CAM7 was not sent —  host  could not be reached. Connection refused");
    EXPECT_EQ(
        PanasonicControllerDriver::writeRefusal(PanasonicAnswer{PanasonicAnswer::Kind::badAddress}, 7, "a b"),
        "a b cannot be put in a URL, so nothing was sent.");
    // A closed connection or an unknown reply to a selection yields no sentence, so writeRefusal()
    // does not count either as a refusal.
    EXPECT_FALSE(
        PanasonicControllerDriver::writeRefusal(PanasonicAnswer{PanasonicAnswer::Kind::silent}, 7, "h"));
    EXPECT_FALSE(PanasonicControllerDriver::writeRefusal(
        PanasonicAnswer{PanasonicAnswer::Kind::unparsed, "x"}, 7, "h"));
}

TEST_F(PanasonicControllerTest, AnXQC03PanelIsNamedAndPublishesCameraWithAddress)
{
    panel.selected = 5;
    connectPanel();
    // Exactly three events in this order: the status, the configuration, then Connected. A
    // listener therefore already has the selected camera when it learns of the connection.
    ASSERT_EQ(spy->size(), 3);
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*spy).at(0).text, "Asking 127.0.0.1 which camera is selected…");
    EXPECT_EQ(spy->at(1).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::ConfigurationChanged{panasonicCamera("5", "192.168.0.25")}));
    // The model name comes from the panel having answered XQC:03; the test below gets a general
    // name when it does not.
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).at(0).state,
              CameraPanelKeys::panelState("Studio AW-RP", "AW-RP200", RouterVendor::panasonicController));

    // Request one was the connect's and request two is the first poll. The short wait lets its
    // answer reach the driver, since otherwise the count could be checked too early and prove
    // nothing.
    ASSERT_TRUE(waitForRequests(2));
    QTest::qWait(20);
    EXPECT_EQ(changeCount(), 1) << "an unchanged reading publishes nothing";
    panel.selected = 9;
    // Camera 9 brings the address ending in 29. The 2000 fake milliseconds leave room for ten
    // polls at the default period of 200.
    ASSERT_TRUE(runUntilAnswered(
        clock, [&] { return changeCount() == 2; }, 2000, 10));
    EXPECT_EQ(lastChange(), panasonicCamera("9", "192.168.0.29"));
    // XQC:01 is only the fallback, so a panel that answers XQC:03 must not see it.
    EXPECT_FALSE(panel.commands().contains("XQC:01"));
}

TEST_F(PanasonicControllerTest, APanelWithoutXQC03IsAskedXQC01FromThenOn)
{
    panel.knowsXQC03 = false;
    panel.selected = 7;
    connectPanel();
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).at(0).state.model, "Panasonic controller");
    // XQC:01 carries no address, so only the number is published.
    EXPECT_EQ(lastChange(), panasonicCamera("7"));
    // Counted here instead of assumed, because a repeated XQC:03 changes how many requests the
    // connect takes.
    const qsizetype atConnect = panel.requests.size();
    ASSERT_TRUE(waitForRequests(atConnect + 2));
    // Qt sends a GET once more by itself when the connection closes without an answer.
    const QStringList commands = panel.commands();
    EXPECT_EQ(commands.first(), "XQC:03");
    // All XQC:03 requests lie before the first XQC:01. With one repeat the list starts XQC:03,
    // XQC:03, XQC:01, and the last XQC:03 at index 1 is just before index 2.
    EXPECT_EQ(commands.lastIndexOf("XQC:03"), commands.indexOf("XQC:01") - 1);
    // From the first XQC:01 to the end the list must hold nothing else, which shows that the
    // driver remembers the fallback and does not try XQC:03 again at each poll.
    EXPECT_EQ(commands.mid(commands.indexOf("XQC:01")),
              QStringList(commands.size() - commands.indexOf("XQC:01"), "XQC:01"));
}

TEST_F(PanasonicControllerTest, AStaleReadingNeverReplacesANewerOne)
{
    connectPanel();
    // The next poll's answer (camera 1) is held while a selection and its read-back go through.
    panel.holding = true;
    // HttpPeer builds a reply when the request arrives and holds the finished bytes. This one
    // therefore still says camera 1 after the panel has moved to 12.
    ASSERT_TRUE(waitForRequests(2));
    // Only later requests are answered at once; the reply already held stays queued until
    // release(). Without this the selection itself would wait as well.
    panel.holding = false;
    EXPECT_TRUE(run(driver->setConfiguration({{CameraPanelKeys::select, "12"}})));
    // The address ending in 32 is 20 + 12 and is not part of the selection sent, so it proves that
    // the panel was read again afterwards.
    EXPECT_EQ(lastChange(), panasonicCamera("12", "192.168.0.32"));
    const qsizetype published = changeCount();
    // The old answer now arrives last. If the driver went by order of arrival, it would publish
    // camera 1 again.
    panel.release();
    QTest::qWait(50);
    EXPECT_EQ(changeCount(), published) << "the held reading of camera 1 was asked for before the selection";
    EXPECT_EQ(lastChange(), panasonicCamera("12", "192.168.0.32"));
}

TEST_F(PanasonicControllerTest, SelectionRefusalsAndIgnoredValues)
{
    connectPanel();
    // Gives an empty text on success and the error's text otherwise, so both outcomes can be
    // compared in one line.
    const auto select = [this](const QString &value) {
        const auto result = run(driver->setConfiguration({{CameraPanelKeys::select, value}}));
        return result ? QString() : result.error().text();
    };
    EXPECT_EQ(select("0"), "Protocol error: Camera number must be 1–200.");
    EXPECT_EQ(select("201"), "Protocol error: Camera number must be 1–200.");
    // A number with a leading blank is ignored: it counts as success, yet nothing is sent. The
    // next line checks that for this value and for the two out of range.
    EXPECT_EQ(select(" 5"), "");
    EXPECT_EQ(panel.commands().filter("XCN").size(), 0);
    panel.status = 401;
    // A plus sign is accepted and dropped, so "+5" goes out as XCN:01:5 and the refusal names
    // CAM5.
    EXPECT_EQ(select("+5"),
              "Protocol error: The controller refused CAM5 — HTTP 401. This app sends no credentials, "
              "so a 401 or 403 means an account is set on the panel.");
    EXPECT_EQ(panel.commands().filter("XCN").last(), "XCN:01:5");
}

TEST_F(PanasonicControllerTest, LostAfterTheComputedNumberOfFailedPolls)
{
    // The limits are those lossLimit() gives for these periods, here checked by counting real
    // requests.
    for (const auto &[periodMs, limit] : std::vector<std::pair<int, int>>{{50, 6}, {200, 5}}) {
        // The previous round left the status at 500, with which the next connect would fail.
        panel.status = 200;
        connectPanel(periodMs);
        // The panel lives through both rounds and its list keeps growing, so only the difference
        // counts.
        const qsizetype before = panel.requests.size();
        panel.status = 500;
        ASSERT_TRUE(runUntilAnswered(
            clock, [&] { return !eventsOf<DriverEvent::Disconnected>(*spy).empty(); }, 20000, 10));
        EXPECT_EQ(panel.requests.size() - before, limit) << periodMs;
        EXPECT_EQ(eventsOf<DriverEvent::Disconnected>(*spy).at(0).reason,
                  "The controller stopped answering.");
        // This fake second spans twenty periods of 50 ms or five of 200 ms, so a poll timer still
        // running would be due. The real wait gives a request time to arrive.
        clock.advance(1000);
        QTest::qWait(20);
        EXPECT_EQ(panel.requests.size() - before, limit) << "nothing is sent after the loss";
    }
}

TEST_F(PanasonicControllerTest, ConnectFailuresAreOneErrorEvent)
{
    panel.status = 404;
    connectPanel();
    // The expected text is built by connectFailure(), whose wording is checked above; this test is
    // about the event carrying it and about Connected staying away.
    EXPECT_EQ(eventsOf<DriverEvent::Error>(*spy).at(0).text,
              PanasonicControllerDriver::connectFailure(
                  "127.0.0.1", panel.port(), PanasonicAnswer{PanasonicAnswer::Kind::status, {}, 404}));
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>(*spy).empty());

    RouterConnection blank;
    blank.vendor = RouterVendor::panasonicController;
    // A host of blanks counts as no address. The single event shows that the driver stops before
    // the status that announces a question to the panel.
    blank.host = " \t ";
    PanasonicControllerDriver unaddressed(blank);
    QSignalSpy events(&unaddressed, &RouterDriver::event);
    run(unaddressed.connect());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::Error{"No address for this controller. Edit it and set one."}));
}

// An oversized 200 is an answer that is not the panel's, said with the intake's sentence; any
// other status is the status the panel sent, however long its body.
TEST_F(PanasonicControllerTest, AnOversizedAnswerIsNeverHeldAndKeepsItsStatus)
{
    // The body is 204800 bytes in each round and only the status changes. The handler replaces
    // AWPanel's own, so its `status` field plays no part here.
    for (const int status : {200, 401, 404}) {
        panel.answer = [status](const HttpPeer::Request &) -> std::optional<QByteArray> {
            return HttpPeer::response(status, QByteArray(200 * 1024, 'X'));
        };
        connectPanel();
        const QString error = eventsOf<DriverEvent::Error>(*spy).at(0).text;
        // With 200 the size is the failure, and the sentence names PanelHttp::bodyLimit. With 401
        // or 404 the expected text is the same as for an empty body, so the size must not hide the
        // status.
        if (status == 200)
            EXPECT_EQ(error,
                      PanasonicControllerDriver::connectFailure(
                          "127.0.0.1", panel.port(),
                          PanasonicAnswer{PanasonicAnswer::Kind::unreadable,
                                          HttpAnswer::bodyTooLargeSentence(PanelHttp::bodyLimit)}));
        else
            EXPECT_EQ(
                error,
                PanasonicControllerDriver::connectFailure(
                    "127.0.0.1", panel.port(), PanasonicAnswer{PanasonicAnswer::Kind::status, {}, status}));
    }
}

} // namespace
