// The Canon RC-IP1000 driver: its Digest logins against lighttpd, the odd answers of a controller
// from a fixture written to the controller's rules, the one-at-a-time request chain, and loss
// on fake time; and the whole road through a device controller.
#include "HttpPeer.h"
#include "LighttpdPeer.h"
#include "TextPrinter.h"

#include "control/RouterController.h"
#include "core/DriverFactory.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/CanonControllerDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CanonAnswer = CanonControllerDriver::Answer;
using TestSupport::eventsOf;
using TestSupport::run;

RouterConnection canonRecord(quint16 port, const QString &user)
{
    RouterConnection record =
        RouterTestSupport::loopbackRecord("Canon desk", RouterVendor::canonController, port);
    record.controllerUsername = user;
    return record;
}

// Holds a driver whose connect has already ended, well or badly, when the constructor returns. The
// spy is made before connect() is called, so it has the events from the first on; the tests read a
// failed connect from its Error event.
struct Running {
    std::unique_ptr<CanonControllerDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    Running(const RouterConnection &record, const QString &password)
        : driver(std::make_unique<CanonControllerDriver>(record, password))
        , spy(std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event))
    {
        run(driver->connect());
    }
    QString error() const
    {
        const auto errors = eventsOf<DriverEvent::Error>(*spy);
        return errors.empty() ? QString() : errors.front().text;
    }
    QString select(const QString &value) const
    {
        const auto result = run(driver->setConfiguration({{CameraPanelKeys::select, value}}));
        return result ? QString() : result.error().text();
    }
    // The text "(none)" tells a driver that never published a configuration from one that
    // published an empty selection.
    QString selected() const
    {
        const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
        return changes.empty() ? QStringLiteral("(none)")
                               : changes.back().changes.value(CameraPanelKeys::selectedCamera);
    }
};

// Runs against a real server, so the Digest arithmetic is checked by independent code; the fixture
// further down accepts any header that begins with "Digest ". The parameter names the hash
// algorithm.
struct CanonAgainstLighttpd : ::testing::TestWithParam<QString> {
    LighttpdPeer server;

    void SetUp() override
    {
        if (LighttpdPeer::executable().isEmpty())
            GTEST_SKIP()
                << "lighttpd is not installed (scripts/setup.sh installs it); the Canon Digest peer is "
                   "missing";
        ASSERT_TRUE(server.start("operator", "secret", GetParam())) << server.failure.toStdString();
    }
};

TEST_P(CanonAgainstLighttpd, ConnectsReadsAndSelectsOnTheCachedChallenge)
{
    // The driver has to trim the blanks round the user name, as the server knows it without them.
    Running canon(canonRecord(server.port(), " operator\t"), "secret");
    ASSERT_EQ(canon.error(), "");
    // The order is Status, the selected camera, then Connected, so a listener has the camera by
    // the time it hears of the connection.
    ASSERT_EQ(canon.spy->size(), 3);
    EXPECT_TRUE(
        std::holds_alternative<DriverEvent::Status>(canon.spy->at(0).at(0).value<RouterDriverEvent>()));
    EXPECT_EQ(canon.spy->at(1).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::ConfigurationChanged{CameraPanelKeys::selection(3)}));
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*canon.spy).at(0).state.model, "Canon RC-IP1000");
    ASSERT_TRUE(canon.driver->challenge());
    // One authorised request so far. The request that drew the challenge carried no login and is
    // not counted.
    EXPECT_EQ(canon.driver->challenge()->nonceCount, 1);

    EXPECT_EQ(canon.select("5"), "");
    // That is 1 from connecting, 1 for the selection and 1 for the read-back. A fresh challenge
    // would have started the count again.
    EXPECT_EQ(canon.driver->challenge()->nonceCount, 3)
        << "the selection and its read-back went on one challenge";
}

TEST_P(CanonAgainstLighttpd, AWrongPasswordIsRefusedAfterThreeAuthorisedTries)
{
    Running canon(canonRecord(server.port(), "operator"), "wrong");
    // The third argument says whether a login was set, which changes the advice some of the
    // sentences give.
    EXPECT_EQ(canon.error(),
              CanonControllerDriver::connectFailure("127.0.0.1", server.port(), true,
                                                    CanonAnswer{CanonAnswer::Kind::loginRefused}));
    // A challenge whose login was refused is dropped and not kept for a later request.
    EXPECT_FALSE(canon.driver->challenge());
}

TEST_P(CanonAgainstLighttpd, NoLoginMeansNeedsLogin)
{
    Running canon(canonRecord(server.port(), ""), "secret");
    EXPECT_EQ(canon.error(),
              "127.0.0.1 asks for a user name and password. Enter the ones set under Application "
              "Control on the controller in this device's settings.");
    EXPECT_FALSE(canon.driver->challenge());
}

INSTANTIATE_TEST_SUITE_P(Algorithms, CanonAgainstLighttpd, ::testing::Values("MD5", "SHA-256"));

// A controller written from its rules: "info.cgi" gives the selected camera, "control.cgi" takes
// one; `challenge` decides what a request without a good login gets.
struct CanonFixture : HttpPeer {
    // What a request meets: none asks for no login, noHeader sends a bare 401, basic and
    // authIntOnly offer only kinds the driver does not speak, alwaysRefused repeats a Digest
    // challenge whatever login comes, digest accepts one, and basicLineThenDigest puts the Digest
    // offer on a second header line.
    enum class Login { none, noHeader, basic, authIntOnly, alwaysRefused, digest, basicLineThenDigest };
    Login login = Login::none;
    int selected = 3;
    int status = 200; // any other status answers every request
    bool closeAfter401 = true;
    // Answers given to the first requests ahead of the rules above; an empty entry follows them.
    QList<std::optional<QByteArray>> script;

    CanonFixture()
    {
        answer = [this](const Request &request) -> std::optional<QByteArray> { return respond(request); };
    }

    std::optional<QByteArray> respond(const Request &request)
    {
        // Each request uses up one script entry, even an empty one, which leaves the answer to the
        // rules below. The script comes before the status and the status before the login, so a
        // status of 500 hits authorised requests too.
        if (const std::optional<QByteArray> scripted = script.isEmpty() ? std::nullopt : script.takeFirst())
            return scripted;
        if (status != 200)
            return response(status, "");
        const QByteArray authorization = request.headers.value("authorization");
        // The Digest response is not verified here; the prefix is enough. alwaysRefused is absent
        // from this condition, so it never counts as authorised and ends in the default branch
        // below.
        const bool authorised = login == Login::none ||
            ((login == Login::digest || login == Login::basicLineThenDigest) &&
             authorization.startsWith("Digest "));
        if (!authorised) {
            const QByteArray close = closeAfter401 ? "Connection: close\r\n" : "";
            switch (login) {
            case Login::noHeader:
                return response(401, "", close);
            case Login::basic:
                return response(401, "", "WWW-Authenticate: Basic realm=\"RC\"\r\n" + close);
            case Login::authIntOnly:
                return response(401, "",
                                "WWW-Authenticate: Digest realm=\"RC\", nonce=\"n\", qop=\"auth-int\"\r\n" +
                                    close);
            case Login::basicLineThenDigest:
                return response(401, "", "WWW-Authenticate: Basic realm=\"RC\"\r\n" + digestLine() + close);
            default:
                return response(401, "", digestLine() + close);
            }
        }
        if (request.target.startsWith("/-wvhttp-01-/control.cgi?camno=")) {
            // Everything after the first "=" is the number, so "camno=7" selects 7. The next
            // info.cgi answer then names it, which is what the driver's read-back sees.
            selected = request.target.section(u'=', 1).toInt();
            return response(200, "OK");
        }
        if (request.target == "/-wvhttp-01-/info.cgi")
            return response(200, "c.1.type:=BR\ncamno:=" + QByteArray::number(selected) + "\n");
        return response(404, "");
    }

    QByteArray digestLine() const
    {
        // The nonce is made from the number of requests recorded so far, so a challenge drawn by a
        // later request brings a new one.
        return "WWW-Authenticate: Digest realm=\"RC\", nonce=\"n" + QByteArray::number(requests.size()) +
            "\", qop=\"auth\"\r\n";
    }
};

struct CanonControllerTest : ::testing::Test {
    FakeClock clock;
    CanonFixture controller;

    // The driver's polls run on this clock, so none goes out until a test advances it. The exact
    // request counts below depend on that.
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }
};

TEST_F(CanonControllerTest, OddLoginsGetTheirOwnSentences)
{
    using Login = CanonFixture::Login;
    const QString port = QString::number(controller.port());
    struct Case {
        Login login;
        int status;
        QString user;
        QString sentence;
        // Requests the controller must have seen by the end of the connect, the first one without
        // a login included.
        int requests;
    };
    // A bare 401 is asked once more in case a challenge comes, hence 2. Basic and auth-int stop at
    // 1, as there is nothing the driver can answer. A login that is always refused costs 4: the
    // first request and three authorised tries. A 405 stops at 1, and the last row is a good
    // connect with no error.
    const std::vector<Case> cases{
        {Login::noHeader, 200, "operator",
         "127.0.0.1:" + port +
             " answered with HTTP 401. Check the user name and password against the controller.",
         2},
        {Login::noHeader, 200, "",
         "127.0.0.1 asks for a user name and password. Enter the ones set under Application Control on the "
         "controller in this device's settings.",
         2},
        {Login::basic, 200, "operator",
         "127.0.0.1 asks for a kind of login this app does not speak (Basic). Setting XC Server Authn. to "
         "Disable "
         "on the controller removes the login.",
         1},
        {Login::authIntOnly, 200, "operator",
         "127.0.0.1 asks for a kind of login this app does not speak (Digest qop auth-int). Setting XC "
         "Server "
         "Authn. to Disable on the controller removes the login.",
         1},
        {Login::alwaysRefused, 200, "operator",
         "127.0.0.1 refused the user name and password. Check them against SYSTEM › Network on the "
         "controller.",
         4},
        {Login::none, 405, "",
         "127.0.0.1:" + port +
             " answered with HTTP 405, which is how an RC-IP1000 answers while no user name and "
             "password are set on it. Set a login on the controller under SYSTEM › Network › Application "
             "Control, then "
             "enter it in this device's settings.",
         1},
        {Login::none, 200, "", "", 1}};
    for (const Case &c : cases) {
        controller.login = c.login;
        controller.status = c.status;
        controller.requests.clear();
        Running canon(canonRecord(controller.port(), c.user), "secret");
        EXPECT_EQ(canon.error(), c.sentence);
        EXPECT_EQ(controller.requests.size(), c.requests) << int(c.login);
    }
}

TEST_F(CanonControllerTest, ALoginAfterAClosingChallengeGoesOnANewConnection)
{
    controller.login = CanonFixture::Login::digest;
    Running canon(canonRecord(controller.port(), "operator"), "secret");
    EXPECT_EQ(canon.error(), "");
    EXPECT_EQ(canon.selected(), "3");
    ASSERT_EQ(controller.requests.size(), 2);
    // nc counts the uses of a nonce in eight hex digits, so the first authorised request says 1
    // although it is the second request.
    EXPECT_TRUE(controller.requests[1].headers.value("authorization").contains("nc=00000001"));
}

// A controller may offer each challenge on a header line of its own: the Digest one on the second
// line is answered as if both had come on one.
TEST_F(CanonControllerTest, AChallengeOnALaterHeaderLineIsAnswered)
{
    controller.login = CanonFixture::Login::basicLineThenDigest;
    Running canon(canonRecord(controller.port(), "operator"), "secret");
    EXPECT_EQ(canon.error(), "");
    EXPECT_EQ(canon.selected(), "3");
    ASSERT_EQ(controller.requests.size(), 2);
    EXPECT_TRUE(controller.requests[1].headers.value("authorization").startsWith("Digest "));
}

// An address that makes no URL sends nothing; a request waiting behind another when the driver is
// disconnected is answered as closed, and never sent.
TEST_F(CanonControllerTest, ABadAddressOrADisconnectSendsNothing)
{
    RouterConnection record = canonRecord(controller.port(), "");
    record.host = "camera desk";
    Running bad(record, "");
    EXPECT_EQ(bad.error(),
              CanonControllerDriver::connectFailure("camera desk", controller.port(), false,
                                                    CanonAnswer{CanonAnswer::Kind::badAddress}));
    EXPECT_TRUE(controller.requests.isEmpty());

    Running canon(canonRecord(controller.port(), ""), "");
    ASSERT_EQ(canon.error(), "");
    const qsizetype before = controller.requests.size();
    controller.holding = true;
    auto first = canon.driver->setConfiguration({{CameraPanelKeys::select, "5"}});
    // The spy is made after the call and is still in time, since the request is received only once
    // wait() turns the event loop.
    ASSERT_TRUE(QSignalSpy(&controller, &HttpPeer::requested).wait(3000));
    // Queued behind camera 5, whose answer is being held, so it has not been sent when the
    // disconnect comes.
    auto waiting = canon.driver->setConfiguration({{CameraPanelKeys::select, "7"}});
    run(canon.driver->disconnect());
    controller.release();
    const std::expected<void, DriverError> sent = run(std::move(first));
    const std::expected<void, DriverError> unsent = run(std::move(waiting));
    // Camera 5 did go out, but a driver that has been disconnected since cannot report the
    // selection as done.
    EXPECT_FALSE(sent) << "the answer came after the disconnect";
    ASSERT_FALSE(unsent);
    EXPECT_EQ(
        unsent.error().text(),
        DriverError::protocolError(
            "CAM7 was not selected. This controller was disconnected, so nothing was sent to 127.0.0.1.")
            .text());
    QStringList sentTargets;
    // Taking the path from part 2 on drops the empty part before the first slash and the folder,
    // which leaves "control.cgi?camno=5". Neither camera 7 nor a read-back of 5 may be in the
    // list.
    for (const auto &request : controller.requests.mid(before))
        sentTargets << request.target.section(u'/', 2);
    EXPECT_EQ(sentTargets, QStringList({"control.cgi?camno=5"}));
}

TEST_F(CanonControllerTest, EveryBare401DrawsAChallengeOnceMore)
{
    // The controller answers without a challenge at first, and again once an authorised request has
    // gone out; each time a request without a login draws the challenge, and the login then holds.
    controller.login = CanonFixture::Login::digest;
    const QByteArray bare = HttpPeer::response(401, "", "Connection: close\r\n");
    // Request 1 gets the bare 401. Request 2 goes without a login and, by the empty entry, reaches
    // the rules and draws a challenge. Request 3 answers it but meets the second bare 401. Request
    // 4 goes without a login again and draws a new challenge, and request 5 is accepted.
    controller.script = {bare, std::nullopt, bare};
    Running canon(canonRecord(controller.port(), "operator"), "secret");
    EXPECT_EQ(canon.error(), "");
    EXPECT_EQ(canon.selected(), "3");
    ASSERT_EQ(controller.requests.size(), 5);
    const QList<bool> authorised{false, false, true, false, true};
    for (qsizetype i = 0; i < controller.requests.size(); ++i)
        EXPECT_EQ(controller.requests[i].headers.contains("authorization"), authorised[i]) << i;
}

TEST_F(CanonControllerTest, RequestsGoOneAtATimeInTheOrderAsked)
{
    controller.login = CanonFixture::Login::digest;
    Running canon(canonRecord(controller.port(), "operator"), "secret");
    const qsizetype before = controller.requests.size();
    // Holding back the poll's answer keeps the request chain occupied, so the selection has
    // something to wait behind.
    controller.holding = true;
    // A poll is under way when the selection is asked for.
    ASSERT_TRUE(runUntilAnswered(
        clock, [&] { return controller.requests.size() > before; }, 3000, 100));
    const QMap<QString, QString> selection{{CameraPanelKeys::select, "7"}};
    auto selecting = canon.driver->setConfiguration(selection);
    QTest::qWait(50);
    EXPECT_EQ(controller.requests.size(), before + 1) << "the selection waits for the poll's answer";
    // The held poll is let go first; with holding off, the selection and what follows it are
    // answered at once.
    controller.release();
    controller.holding = false;
    EXPECT_TRUE(run(std::move(selecting)));
    QStringList order;
    for (const auto &request : controller.requests.mid(before))
        order << request.target.section(u'/', 2);
    // The poll, the selection and its read-back, in that order. Only the first three are compared,
    // which leaves room for a later poll.
    EXPECT_EQ(order.mid(0, 3), QStringList({"info.cgi", "control.cgi?camno=7", "info.cgi"}));
    EXPECT_EQ(controller.mostOpen, 1);
    EXPECT_EQ(canon.selected(), "7");
    for (const auto &request : controller.requests.mid(before))
        EXPECT_FALSE(request.headers.value("authorization").isEmpty()) << "the cached challenge answers each";
}

TEST_F(CanonControllerTest, LostOnlyAfterThreeFailuresSpanningTenSeconds)
{
    Running canon(canonRecord(controller.port(), ""), "");
    const qsizetype before = controller.requests.size();
    controller.status = 500;
    // One poll a fake second; the clock stands still while each answer is read, so the failures
    // fall exactly one second apart.
    for (int second = 1; second <= 20 && eventsOf<DriverEvent::Disconnected>(*canon.spy).empty(); ++second) {
        // Attached before the clock moves, so that the poll set off by the advance cannot slip
        // past it.
        QSignalSpy asked(&controller, &HttpPeer::requested);
        clock.advance(1000);
        ASSERT_TRUE(asked.wait(3000)) << second;
        QTest::qWait(50);
    }
    // The failures fall at seconds 1 to 11. The third comes only 2 seconds after the first, so the
    // count alone does not end the connection; the eleventh comes 10 seconds after the first, and
    // then both conditions hold. The limit of 20 rounds ends the loop if no loss is reported.
    EXPECT_EQ(controller.requests.size() - before, 11) << "the eleventh failure is the first ten seconds on";
    EXPECT_EQ(eventsOf<DriverEvent::Disconnected>(*canon.spy).at(0).reason,
              CanonControllerDriver::connectFailure("127.0.0.1", controller.port(), false,
                                                    CanonAnswer{CanonAnswer::Kind::status, {}, 500}));
}

TEST(CanonControllerParsing, InfoReplies)
{
    using Reading = CanonControllerDriver::InfoReading;
    // The result has two layers: the outer optional is empty when the text cannot be read as an
    // info reply, the inner one when it can but names no camera from 1 to 200.
    const auto camera = [](const QString &body) -> std::optional<std::optional<int>> {
        const std::optional<Reading> reading = CanonControllerDriver::parseInfo(body);
        if (!reading)
            return std::nullopt;
        return std::optional<std::optional<int>>(reading->reportedCamera);
    };
    EXPECT_EQ(camera("camno:=3"), std::optional<std::optional<int>>(std::optional<int>(3)));
    EXPECT_EQ(camera(" camno \t:=  7 \r\nother:=x"),
              std::optional<std::optional<int>>(std::optional<int>(7)));
    // U+2028 is the Unicode line separator and ends a line here just as a newline does.
    EXPECT_EQ(camera("camno:=3\u2028camno:=9"), std::optional<std::optional<int>>(std::optional<int>(9)))
        << "the last line wins";
    EXPECT_EQ(camera("camno:="), std::optional<std::optional<int>>(std::optional<int>()));
    // 0 and 201 are numbers outside the range and read as no camera. "five" is no number and makes
    // the whole reply unreadable, as does a reply without a camno line.
    EXPECT_EQ(camera("camno:=0"), std::optional<std::optional<int>>(std::optional<int>()));
    EXPECT_EQ(camera("camno:=201"), std::optional<std::optional<int>>(std::optional<int>()));
    EXPECT_EQ(camera("camno:=+5"), std::optional<std::optional<int>>(std::optional<int>(5)));
    EXPECT_EQ(camera("camno:=five"), std::nullopt);
    EXPECT_EQ(camera("camera:=3"), std::nullopt);
    // One second is both the default and the lower limit: 200 is raised to 1000, while 1500 stays.
    EXPECT_EQ(CanonControllerDriver::periodMs(std::nullopt), 1000);
    EXPECT_EQ(CanonControllerDriver::periodMs(200), 1000);
    EXPECT_EQ(CanonControllerDriver::periodMs(1500), 1500);
    // The quoted body is cut after 60 characters: 61 go in, 60 and an ellipsis come out.
    EXPECT_EQ(CanonControllerDriver::connectFailure(
                  "h", 50080, false, CanonAnswer{CanonAnswer::Kind::unparsed, QString(61, u'y')}),
              "h:50080 answered, but with “" + QString(60, u'y') +
                  "…” — no selected camera in it. Check that this address is the RC-IP1000.");
    EXPECT_EQ(CanonControllerDriver::connectFailure("h", 50080, false,
                                                    CanonAnswer{CanonAnswer::Kind::status, {}, 401}),
              "h:50080 answered with HTTP 401. Check that this address and port are the RC-IP1000.");
}

// The whole road: the application's controller makes the driver through the factory, merges
// the selection into the device's settings and sends the operator's selection.
struct CanonThroughController : ControllerAgainstFixtureTest<CanonControllerDriver, CanonFixture,
                                                             DriverFactory::DriverType::canonController> { };

TEST_F(CanonThroughController, ShowsAndSelectsTheCamera)
{
    Clock::install(&clock);
    makeController(canonRecord(device.port(), ""));
    controller->connect();
    // Being connected is not enough: the camera must also have been merged into the device's
    // settings, under the key the driver publishes it with.
    ASSERT_TRUE(runUntil([&] {
        return controller->isConnected() &&
            controller->deviceConfig().raw.value(CameraPanelKeys::selectedCamera) == "3";
    }));
    controller->setDeviceSetting(CameraPanelKeys::select, "8");
    // First the device has taken the camera, then the settings show it. The second wait covers the
    // way back, from the driver's published selection to the settings.
    ASSERT_TRUE(runUntil([&] { return device.selected == 8; }));
    ASSERT_TRUE(runUntil(
        [&] { return controller->deviceConfig().raw.value(CameraPanelKeys::selectedCamera) == "8"; }));
    controller->setDeviceSetting(CameraPanelKeys::select, "0");
    // setDeviceSetting() gives this test no result to look at, so the refusal is read from the
    // controller's last error.
    ASSERT_TRUE(runUntil([&] { return controller->lastError().has_value(); }));
    EXPECT_EQ(controller->lastError(), "Protocol error: Camera number must be 1–200.");
}

} // namespace
