// Sony discovery against fake panels and cameras on 127.0.0.x, the camera browser's runs, and
// the RM-IP panel driver with its heartbeat on fake time. Each check stands a port of its own in
// for the discovery port, so that nothing else on this computer hears its enquiries or answers.
#include "SonyDeviceFixture.h"
#include "TextPrinter.h"

#include "core/NetworkInterface.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/SonyCameraBrowser.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/camera/panel/SonyEnquiry.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Named one by one, so that the fixed port is not among them.
using SonyControllerDiscovery::browse;
using SonyControllerDiscovery::cameraNumber;
using SonyControllerDiscovery::Found;
using SonyControllerDiscovery::Identified;
using SonyControllerDiscovery::identify;
using SonyControllerDiscovery::Identity;
using SonyControllerDiscovery::networkEnquiry;
using SonyControllerDiscovery::parseIdentity;
using SonyControllerDiscovery::resolve;
using SonyControllerDiscovery::sweepOrder;
using SonyControllerDiscovery::sweepSize;
using TestSupport::eventsOf;
using TestSupport::run;

NetworkInterface madeUp(const QString &address, const QString &netmask)
{
    NetworkInterface made;
    made.name = "lo-test";
    made.address = address;
    made.netmask = netmask;
    const quint32 a = *NetworkInterface::ipv4(address);
    const quint32 m = *NetworkInterface::ipv4(netmask);
    made.broadcast = NetworkInterface::dotted(a | ~m);
    return made;
}

// Keeps the order of the list, so that a check can compare the order of a sweep as well as its
// members.
QList<QString> dotted(const QList<quint32> &addresses)
{
    QList<QString> texts;
    for (quint32 address : addresses)
        texts << NetworkInterface::dotted(address);
    return texts;
}

TEST(SonyDiscovery, EnquiryAndReplies)
{
    // The enquiry carries the same frame that `SonyDeviceFixture::fields` puts around an answer:
    // 02 in front, FF after the entry, 03 at the end. The fixture compares whole datagrams with
    // it, so a changed byte would leave the fake devices silent.
    EXPECT_EQ(networkEnquiry().toHex(' '), "02 45 4e 51 3a 6e 65 74 77 6f 72 6b ff 03");
    // The values are given by position: model, firmware, name, MAC, address, netmask, gateway. The
    // whole camera answer below fills all seven and so fixes which key goes where.
    const Identity three{"X", std::nullopt, "CAM3", std::nullopt, "10.0.0.7", std::nullopt, std::nullopt};
    // What the cases pin down: the frame bytes may be missing, keys match in either case, the
    // value starts after the first colon and loses spaces and tabs around it but keeps a newline,
    // and the later of two equal keys wins. An empty value still makes an identity with nothing
    // set, while a datagram with no key before a colon makes none. In these literals a hex escape
    // swallows the hex digits that follow it, so a key written straight after \xFF must not begin
    // with A to F.
    const std::vector<std::pair<QByteArray, std::optional<Identity>>> cases{
        {SonyDeviceFixture::fields({"MODEL:X", "NAME:CAM3", "IPADR:10.0.0.7"}), three},
        {"MODEL:X\xFFNAME:CAM3\xFFIPADR:10.0.0.7\xFF", three},
        // A camera's whole answer: every field to its own place, one of no entry passed over.
        {SonyDeviceFixture::fields({"MAC:08-00-46-00-00-02", "MODEL:SRG-X400", "SOFTVERSION:2.10.00",
                                    "IPADR:10.0.0.7", "MASK:255.255.255.0", "NAME:CAM3", "WRITE:on",
                                    "GATEWAY:10.0.0.1"}),
         Identity{"SRG-X400", "2.10.00", "CAM3", "08-00-46-00-00-02", "10.0.0.7", "255.255.255.0",
                  "10.0.0.1"}},
        {"model: x \xFF\xFFname:\tA b:c", Identity{"x", {}, "A b:c", {}, {}, {}, {}}},
        {"NAME:one\xFFNAME:two", Identity{{}, {}, "two", {}, {}, {}, {}}},
        {"NAME:\xFFMASK:", Identity{}},
        {"NAME:x\n", Identity{{}, {}, "x\n", {}, {}, {}, {}}},
        {"no colon\xFF", std::nullopt},
        {"", std::nullopt},
        {"\x02", std::nullopt},
        {"\x03", std::nullopt},
        {":value", std::nullopt}};
    for (const auto &[datagram, expected] : cases)
        EXPECT_EQ(parseIdentity(datagram), expected) << datagram.toHex().toStdString();

    EXPECT_EQ((Found{"10.0.0.9", Identity{}}).summary(), "unnamed · unknown model · 10.0.0.9");
    EXPECT_EQ((Found{"192.168.0.21", Identity{"X", {}, "CAM2", {}, {}, {}, {}}}).summary(),
              "CAM2 · X · 192.168.0.21");
}

TEST(SonyDiscovery, CameraNumbersFromNames)
{
    // The name must be CAM and a number and nothing else, with case, outer blanks and leading
    // zeros ignored. Zero is no camera number, and twenty nines are refused because they do not
    // fit in 64 bits.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {"CAM1", 1},     {" cam 12\t", 12}, {"CAM007", 7},   {"CAM0", {}},  {"CAM", {}},
        {"CAMERA2", {}}, {"CAM-3", {}},     {"CAM 1 2", {}}, {"CAM1A", {}}, {"CAM99999999999999999999", {}}};
    for (const auto &[name, number] : cases)
        EXPECT_EQ(cameraNumber(name), number) << name.toStdString();
}

TEST(SonyDiscovery, SweepsOutwardFromThisComputer)
{
    const NetworkInterface slash24 = madeUp("192.168.1.10", "255.255.255.0");
    // A /24 has 254 host addresses, and this computer's own is left out.
    EXPECT_EQ(sweepSize(slash24, 512), 253);
    const QList<QString> all = dotted(sweepOrder(slash24, 512));
    ASSERT_EQ(all.size(), 253);
    // The order alternates one step up and one step down from .10: +1, -1, +2, -2.
    EXPECT_EQ(all.mid(0, 4), QList<QString>({"192.168.1.11", "192.168.1.9", "192.168.1.12", "192.168.1.8"}));
    // Entries 16 and 17 are the ninth step, .19 and .1. The next step down would be the network
    // address .0, so from there the order runs upward only, through .20 and .21 to .254.
    EXPECT_EQ(all.mid(16, 4),
              QList<QString>({"192.168.1.19", "192.168.1.1", "192.168.1.20", "192.168.1.21"}));
    EXPECT_EQ(all.last(), "192.168.1.254");
    EXPECT_EQ(dotted(sweepOrder(slash24, 4)).size(), 4);
    // A /30 holds two hosts, .1 and .2, and the first is this computer. The /31 and /32 below
    // leave nobody to ask, and a negative limit counts as zero instead of giving a negative size.
    EXPECT_EQ(dotted(sweepOrder(madeUp("10.0.0.1", "255.255.255.252"), 512)), QList<QString>({"10.0.0.2"}));
    EXPECT_TRUE(sweepOrder(madeUp("10.0.0.1", "255.255.255.254"), 512).isEmpty());
    EXPECT_EQ(sweepSize(madeUp("10.0.0.1", "255.255.255.255"), 512), 0);
    EXPECT_EQ(sweepSize(madeUp("10.0.0.1", "255.255.255.0"), -3), 0);
}

// Asks as the relay asks a camera: the answer's datagram, if one came.
std::optional<QByteArray> askedAt(const QString &address, qint64 timeoutMs, quint16 port,
                                  quint16 discoveryPort)
{
    // `port` is where the device hears the enquiry, `discoveryPort` where this side listens for
    // answers. In the product both are one number; here they differ so that the two ends need not
    // share a port.
    SonyEnquiry enquiry(*NetworkInterface::ipv4(address), timeoutMs, port, discoveryPort);
    const Identified answer = run(enquiry.ask());
    return answer.identity ? std::optional(enquiry.reply()) : std::nullopt;
}

TEST(SonyDiscovery, IdentifiesOneHostAndIgnoresOtherSenders)
{
    const quint16 discoveryPort = SonyDeviceFixture::freeDiscoveryPort();
    // Port 0 lets the system pick a free port, which is why the enquiries below read it back with
    // `camera.port()`.
    SonyDeviceFixture camera("127.0.0.21", 0);
    ASSERT_TRUE(camera.isBound());
    const std::optional<QByteArray> reply = askedAt("127.0.0.21", 2000, camera.port(), discoveryPort);
    ASSERT_TRUE(reply);
    EXPECT_EQ(parseIdentity(*reply)->model, "RM-IP500");

    QUdpSocket elsewhere;
    ASSERT_TRUE(elsewhere.bind(QHostAddress("127.0.0.22"), 0));
    // The answer is the same well-formed one as before, but it now leaves from .22. Only its
    // sender is wrong, so the enquiry has to pass it over and run out its 300 ms.
    camera.answerFrom = &elsewhere;
    EXPECT_FALSE(askedAt("127.0.0.21", 300, camera.port(), discoveryPort));
    // One enquiry from each call reached the camera, so the second call failed because the answer
    // was dropped and not because nothing was asked.
    EXPECT_EQ(camera.enquiries, 2);

    // A host of blanks only yields no identity, and an address part above 255 does not resolve.
    EXPECT_FALSE(run(identify("  ", discoveryPort, 1000)).identity);
    EXPECT_FALSE(resolve("127.0.0.300"));
    EXPECT_EQ(resolve("127.0.0.21"), NetworkInterface::ipv4(QStringLiteral("127.0.0.21")));
}

// Strangers flooding the discovery port while a panel is asked are read a turn's worth at a time,
// and the panel's answer behind them on the turns after.
TEST(SonyDiscovery, AnEnquiryReadsAFloodATurnsWorthAtATime)
{
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.23"), 0));
    // A bare socket and not the fixture, because its answer must be queued at a chosen place
    // behind the strangers and not whenever the enquiry happens to be read.
    QUdpSocket panel;
    ASSERT_TRUE(panel.bind(QHostAddress("127.0.0.24"), 0));
    const quint16 discoveryPort = SonyDeviceFixture::freeDiscoveryPort();
    SonyEnquiry enquiry(*NetworkInterface::ipv4(QStringLiteral("127.0.0.24")), 5000, panel.localPort(),
                        discoveryPort);
    // The spy has to exist before `start`, or a settling during the start itself would go unseen
    // by the next check.
    QSignalSpy settled(&enquiry, &SonyEnquiry::settled);
    enquiry.start();
    ASSERT_TRUE(settled.isEmpty()) << "the discovery port is free for the enquiry to listen on";
    // No event loop runs while these are sent, so they pile up in the socket ahead of the panel's
    // answer. They name the same model as the panel, which leaves the sender's address as the
    // thing that tells them apart.
    for (int i = 0; i < 4 * SonyEnquiry::datagramsPerTurn; ++i)
        stranger.writeDatagram(SonyDeviceFixture::fields({"MODEL:RM-IP500", "NAME:STRANGER"}),
                               QHostAddress::LocalHost, discoveryPort);
    panel.writeDatagram(SonyDeviceFixture::fields({"MODEL:RM-IP500", "NAME:DESK"}), QHostAddress::LocalHost,
                        discoveryPort);
    // One pass of the event loop gives the enquiry one turn, against the four turns' worth of
    // strangers in front of the answer.
    QCoreApplication::processEvents();
    EXPECT_TRUE(settled.isEmpty()) << "the answer waits behind a turn's worth of strangers";
    ASSERT_TRUE(settled.wait(2000));
    EXPECT_EQ(enquiry.result().identity->name, "DESK");
}

TEST(SonyDiscovery, ASweepAsksNearestFirstAndReportsEachAddressOnce)
{
    const quint16 port = SonyDeviceFixture::freeDiscoveryPort();
    SonyDeviceFixture eleven("127.0.0.11", port,
                             SonyDeviceFixture::fields({"MODEL:BRC-X400", "IPADR:127.0.0.11"}));
    // A silent device still counts the enquiry and emits `asked`, so .9 appears in the asking
    // order though not among the devices found.
    SonyDeviceFixture nine("127.0.0.9", port);
    nine.silent = true;
    SonyDeviceFixture twelve("127.0.0.12", port,
                             SonyDeviceFixture::fields({"MODEL:BRC-X400", "IPADR:10.9.9.9"}));
    SonyDeviceFixture eight("127.0.0.8", port, SonyDeviceFixture::fields({"MODEL:RM-IP500"}));
    SonyDeviceFixture thirteen("127.0.0.13", port);
    eleven.answersPerEnquiry = 2;
    std::vector<QString> order;
    // The lambda reads the object name when the signal comes, so the names may be set after
    // connecting, as long as that is before the sweep starts.
    for (auto *device : {&eleven, &nine, &twelve, &eight, &thirteen})
        QObject::connect(device, &SonyDeviceFixture::asked, device,
                         [&order, device] { order.push_back(device->objectName()); });
    eleven.setObjectName(".11"), nine.setObjectName(".9"), twelve.setObjectName(".12"),
        eight.setObjectName(".8"), thirteen.setObjectName(".13");

    std::mutex lock;
    QList<Found> found;
    QList<int> progress;
    // The limit of 4 covers .11, .9, .12 and .8. The device at .13 stands just past it to show
    // that the sweep goes no further. The callbacks take the lock so that the lists stay whole
    // even if they are called from another thread.
    run(browse(
        madeUp("127.0.0.10", "255.255.255.0"), port, 4, 100, CancelToken(),
        [&](int asked, int total) {
            std::lock_guard guard(lock);
            // Packs the pair into one number for comparing: 1 asked of 4 becomes 104.
            progress << asked * 100 + total;
        },
        [&](const Found &one) {
            std::lock_guard guard(lock);
            found << one;
        }));
    // Gives an enquiry or answer still under way time to arrive, so that one too many would show
    // in the lists below.
    QTest::qWait(20);
    EXPECT_EQ(order, (std::vector<QString>{".11", ".9", ".12", ".8"}));
    EXPECT_EQ(progress, QList<int>({104, 204, 304, 404}));
    QStringList addresses;
    for (const Found &one : found)
        addresses << one.address;
    EXPECT_EQ(addresses, QStringList({"127.0.0.11", "10.9.9.9", "127.0.0.8"}));
}

TEST(SonyDiscovery, CancellingASweepStopsBeforeTheNextHost)
{
    CancelToken stop;
    std::atomic<int> asked = 0;
    // Up to 50 hosts and a minute of settling are allowed, so a sweep that missed the cancellation
    // would show either as a higher count or as a long wait.
    run(browse(madeUp("127.0.0.10", "255.255.255.0"), SonyDeviceFixture::freeDiscoveryPort(), 50, 60000, stop,
               [&](int count, int) {
                   asked = count;
                   if (count == 3)
                       stop.cancel();
               },
               {}));
    EXPECT_EQ(asked, 3) << "and the minute of settling is skipped";
}

// A device on loopback that answers the first enquiry it hears with a flood: answers as fast as
// its socket takes, each naming a new address, until it goes.
class FloodingSonyDevice {
public:
    FloodingSonyDevice(const char *address, quint16 port)
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        // Both options are needed for the same reason as in the fixture: the sweep's own socket
        // must still be able to bind this port on every address.
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        // The wait for the first enquiry wakes after a tenth of a second to look at `stopping_`.
        // Without the timeout the destructor would hang in `join` when no enquiry ever came.
        const timeval wait{0, 100'000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(*NetworkInterface::ipv4(QString::fromLatin1(address)));
        // Bound before the thread starts, so that the thread reads from a socket already in place
        // and `bound_` is written on the constructing thread alone.
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
        // At the usual priority, so that the flood has no pause a sweep could take for silence.
        thread_ = std::thread([this] { flood(); });
    }
    // The order matters: raise the flag, wait for the thread, and only then close the socket it
    // reads and writes. A thread still joinable when its object is destroyed would end the whole
    // program.
    ~FloodingSonyDevice()
    {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    // Runs on its own thread. A first datagram of at least one byte, whatever it says, fixes the
    // address that the flood goes to; a timeout or an error leads back to the check of the flag.
    void flood()
    {
        sockaddr_in asker{};
        socklen_t size = sizeof asker;
        char enquiry[64];
        while (!stopping_ &&
               ::recvfrom(fd_, enquiry, sizeof enquiry, 0, reinterpret_cast<sockaddr *>(&asker), &size) <=
                   0) { }
        for (quint32 i = 0; !stopping_; ++i) {
            const QByteArray answer = SonyDeviceFixture::fields(
                {"MODEL:BRC-X400", "IPADR:" + NetworkInterface::dotted(0x0A000000 + i).toLatin1()});
            ::sendto(fd_, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&asker),
                     size);
        }
    }

    int fd_;
    bool bound_ = false;
    // Set by the destroying thread and read by the flooding one, hence atomic.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Lets a test poll for the end of a sweep with a time limit, where awaiting it outright would hang
// on a sweep that never ends. The flag is shared, so it outlives whichever side finishes first.
QCoro::Task<> markedDone(QCoro::Task<> sweep, std::shared_ptr<std::atomic<bool>> done)
{
    co_await std::move(sweep);
    *done = true;
}

// A device flooding the sweep's socket with new answers from its first enquiry on: the sweep still
// stops when cancelled and ends after its settling, and reports no more devices than hosts it
// may ask, where it read on for as long as the flood lasted.
TEST(SonyDiscovery, UnderAFloodASweepStillStopsWhenCancelledAndEndsAfterSettling)
{
    struct Case {
        const char *name;
        bool cancel; // at the second host asked, else the sweep settles for a moment and ends
        qint64 settleMs;
    };
    // The cancelled case has a minute of settling, far beyond the five seconds allowed below, so
    // it passes only if cancelling skips the settling. The other case has to end by its own 200
    // ms.
    for (const Case &each : {Case{"cancelled", true, 60'000}, Case{"settled", false, 200}}) {
        SCOPED_TRACE(each.name);
        const quint16 port = SonyDeviceFixture::freeDiscoveryPort();
        auto flooding = std::make_unique<FloodingSonyDevice>("127.0.0.43", port);
        ASSERT_TRUE(flooding->bound());
        CancelToken stop;
        std::atomic<int> found = 0;
        const int limit = 4;
        auto done = std::make_shared<std::atomic<bool>>(false);
        // A QCoro task runs as soon as it is created, so the sweep is under way from here. From
        // .42 the nearest host is .43, the flooding device, so the flood begins with the first
        // enquiry.
        QCoro::Task<> sweeping =
            markedDone(browse(
                           madeUp("127.0.0.42", "255.255.255.248"), port, limit, each.settleMs, stop,
                           [&](int asked, int) {
                               if (each.cancel && asked == 2)
                                   stop.cancel();
                           },
                           [&](const Found &) { ++found; }),
                       done);
        // A failure here must not leave the test: the sweep's callbacks refer to locals of this
        // loop, so it has to be brought to its end below first.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 5000))
            << "the sweep reads on under the flood";
        // The flood is stopped before the sweep is awaited, so that even a sweep that reads for as
        // long as datagrams come can finish.
        flooding.reset();
        run(std::move(sweeping));
        // The flood names a new device in each datagram, yet no more are reported than the 4 hosts
        // the sweep may ask.
        EXPECT_LE(found.load(), limit);
        EXPECT_GT(found.load(), 0) << "the flood was heard";
    }
}

TEST(SonyCameraBrowser, RunsAreSortedAndOnlyTheCurrentOneCounts)
{
    const quint16 port = SonyDeviceFixture::freeDiscoveryPort();
    SonyDeviceFixture eleven("127.0.0.11", port, SonyDeviceFixture::fields({"MODEL:BRC-X400"}));
    SonyDeviceFixture nine("127.0.0.9", port, SonyDeviceFixture::fields({"MODEL:BRC-X400"}));
    // The /29 around .10 spans .8 to .15. Without the network address, the broadcast address and
    // this computer, five hosts remain, .11 and .9 among them.
    const NetworkInterface small = madeUp("127.0.0.10", "255.255.255.248");
    SonyCameraBrowser browser(port);
    EXPECT_FALSE(browser.isRunning() || browser.hasRun());

    browser.start(small);
    EXPECT_EQ(browser.total(), 5);
    EXPECT_TRUE(browser.isRunning());
    browser.stop();
    // A stopped run counts as having run, even though it found nothing.
    EXPECT_TRUE(browser.hasRun());
    EXPECT_FALSE(browser.isRunning());
    // Time for answers to enquiries already sent, which must not slip into the list after the
    // stop.
    QTest::qWait(300);
    EXPECT_TRUE(browser.found().isEmpty()) << "nothing of a stopped run is added";

    browser.start(small);
    // The second start replaces the first while it is still going. If both counted, `asked` would
    // pass 5 or the two cameras would be listed twice.
    browser.start(small);
    QSignalSpy changed(&browser, &SonyCameraBrowser::changed);
    while (!browser.hasRun())
        ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(browser.asked(), 5);
    ASSERT_EQ(browser.found().size(), 2);
    EXPECT_EQ(browser.found()[0].address, "127.0.0.9");
    EXPECT_EQ(browser.found()[1].address, "127.0.0.11");

    // A /32 has nobody to ask. The run must still end, and it must clear what the run before it
    // found.
    browser.start(madeUp("127.0.0.10", "255.255.255.255"));
    while (!browser.hasRun())
        ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(browser.total(), 0);
    EXPECT_TRUE(browser.found().isEmpty());
}

// A larger sweep tells its progress once per 8 hosts and once for the last, and a camera that
// answers twice is listed once.
TEST(SonyCameraBrowser, ProgressComesEveryEightHostsAndARepeatedAnswerIsDropped)
{
    const quint16 port = SonyDeviceFixture::freeDiscoveryPort();
    SonyDeviceFixture eleven("127.0.0.11", port, SonyDeviceFixture::fields({"MODEL:BRC-X400"}));
    eleven.answersPerEnquiry = 2;
    SonyCameraBrowser browser(port);
    QList<int> seen;
    QObject::connect(&browser, &SonyCameraBrowser::changed, &browser, [&] {
        // `changed` also comes without a new count, so a count is noted only when it differs from
        // the last one.
        if (seen.isEmpty() || seen.last() != browser.asked())
            seen << browser.asked();
    });
    browser.start(madeUp("127.0.0.10", "255.255.255.224"));
    const int total = browser.total();
    ASSERT_EQ(total, 29) << "every host of the /27 but this one";
    QSignalSpy changed(&browser, &SonyCameraBrowser::changed);
    while (!browser.hasRun())
        ASSERT_TRUE(changed.wait(5000));
    // The zero belongs to the start of the run, before a host is counted, and is not one of the
    // progress steps.
    seen.removeAll(0);
    // 29 is not a multiple of 8, so the last step is reported on its own.
    EXPECT_EQ(seen, (QList<int>{8, 16, 24, 29}));
    ASSERT_EQ(browser.found().size(), 1);
    EXPECT_EQ(browser.found()[0].address, "127.0.0.11");
}

// The driver's enquiries wait on fake time; the panel's answers on loopback are read between the
// steps, and `done` is checked there.
bool runBeats(FakeClock &clock, const std::function<bool()> &done, qint64 maxFakeMs, qint64 stepMs)
{
    return RouterTestSupport::runUntil(clock, done, maxFakeMs, stepMs);
}

// Both references are held across the await, so the driver and the flag must live until `connect`
// returns. The flag says only that it returned; whether the panel was accepted is read from the
// events.
QCoro::Task<> connectOnce(RouterDriver &driver, bool &connected)
{
    co_await driver.connect();
    connected = true;
}

struct SonyControllerTest : ::testing::Test {
    FakeClock clock;
    // Declared before `panel`, whose initialiser uses it: members are initialised in the order
    // they are declared.
    const quint16 discoveryPort = SonyDeviceFixture::freeDiscoveryPort();
    SonyDeviceFixture panel{"127.0.0.20", discoveryPort};
    std::unique_ptr<SonyControllerDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override
    {
        ASSERT_TRUE(panel.isBound());
        Clock::install(&clock);
    }
    // The driver goes first, while the clock its heartbeat waits on is still installed.
    void TearDown() override
    {
        driver.reset();
        Clock::install(nullptr);
    }
    // Each call replaces the driver and the spy, so `error` and the event counts speak of the
    // latest connection only. The panel and its enquiry count carry on from one call to the next.
    void connectPanel(const QString &host = "127.0.0.20")
    {
        RouterConnection record;
        record.name = "Sony desk";
        record.vendor = RouterVendor::sonyController;
        record.host = host;
        driver = std::make_unique<SonyControllerDriver>(record, discoveryPort, 150);
        // Made before connecting, so that the first status event is caught too.
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        bool connected = false;
        connectOnce(*driver, connected);
        ASSERT_TRUE(runBeats(
            clock, [&] { return connected; }, 2 * 150, 10));
    }
    // Gives the first error, or an empty text if there was none, which is how the tests check that
    // a connection went well.
    QString error() const
    {
        const auto errors = eventsOf<DriverEvent::Error>(*spy);
        return errors.empty() ? QString() : errors.front().text;
    }
};

TEST_F(SonyControllerTest, ConnectsOnTheSecondEnquiryAndPublishesTheIdentity)
{
    // The first enquiry is counted but left unanswered, so connecting depends on the second one,
    // within the two waits of 150 ms that `connectPanel` allows.
    panel.ignoreNext = 1;
    connectPanel();
    ASSERT_EQ(error(), "");
    EXPECT_EQ(panel.enquiries, 2);
    // One status, one change of configuration and one connected event, and no error among them.
    ASSERT_EQ(spy->size(), 3);
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*spy).at(0).text, "Asking 127.0.0.20 which panel it is…");
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).at(0).changes,
              (QMap<QString, QString>{{CameraPanelKeys::panelModel, "RM-IP500"},
                                      {CameraPanelKeys::panelFirmware, "2.10"},
                                      {CameraPanelKeys::panelName, "DESK"},
                                      {CameraPanelKeys::panelMAC, "08-00-46-00-00-01"},
                                      {CameraPanelKeys::selectionSource, "unavailable"}}));
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).at(0).state,
              CameraPanelKeys::panelState("DESK", "RM-IP500", RouterVendor::sonyController));
    const auto refused = run(driver->setConfiguration({{CameraPanelKeys::select, "3"}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(),
              "Selecting a camera on an RM-IP500 from the network isn't supported by this device.");
}

TEST_F(SonyControllerTest, OtherEquipmentAndSilenceGetTheirSentences)
{
    panel.reply = SonyDeviceFixture::fields({"MODEL:BRC-X400"});
    connectPanel();
    EXPECT_EQ(error(),
              "127.0.0.20 answered, but it says it is a BRC-X400, not an RM-IP panel. If that is what is at "
              "this address, add it as its own device type instead.");
    panel.reply = SonyDeviceFixture::fields({"NAME:X"});
    connectPanel();
    EXPECT_EQ(error(),
              "127.0.0.20 answered, but it says it is a device of unknown model, not an RM-IP panel. If "
              "that is what is at this address, add it as its own device type instead.");
    // The model is matched without regard to case, and other RM-IP panels than the RM-IP500 are
    // accepted.
    panel.reply = SonyDeviceFixture::fields({"MODEL:rm-ip100"});
    connectPanel();
    EXPECT_EQ(error(), "");
    panel.silent = true;
    connectPanel();
    EXPECT_EQ(error(),
              "No answer from 127.0.0.20. Check the address, and that the panel's LAN port is on this "
              "network. An RM-IP500 has no web page to test in a browser — this enquiry is the only thing it "
              "answers.");
    // Another program holds the discovery port, sharing it only the way this one does not.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The panel's socket sets this option too, so the holder can bind beside it.
    const int on = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(discoveryPort);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr *>(&any), sizeof any), 0);
    connectPanel();
    ::close(holder);
    // The panel is still silent, so the sentence begins as before; the part about the held port is
    // added to it.
    EXPECT_EQ(error(),
              "No answer from 127.0.0.20. Check the address, and that the panel's LAN port is on this "
              "network. An RM-IP500 has no web page to test in a browser — this enquiry is the only thing it "
              "answers. Another program on this computer holds UDP port " +
                  QString::number(discoveryPort) +
                  ", where the panel sends its answer, so no answer could be heard: close that program and "
                  "connect again.");
    // An address of blanks only is refused before anything is sent: the error is the sole event,
    // without the usual status, and the panel hears no new enquiry.
    const int asked = panel.enquiries;
    connectPanel(" \t");
    EXPECT_EQ(spy->size(), 1);
    EXPECT_EQ(error(), "No address for this panel. Edit it and set one.");
    EXPECT_EQ(panel.enquiries, asked);
}

TEST_F(SonyControllerTest, OfflineAfterFiveMissedBeatsAndBackOnTheNextAnswer)
{
    connectPanel();
    panel.silent = true;
    const auto offline = [&] { return eventsOf<DriverEvent::Disconnected>(*spy).size(); };
    ASSERT_TRUE(runBeats(
        clock, [&] { return offline() == 1; }, 120000, 100));
    // The 1 is the enquiry of connecting, which was answered at once and so needed no second.
    EXPECT_EQ(panel.enquiries, 1 + 5 * 2) << "five beats of two enquiries each";
    EXPECT_EQ(eventsOf<DriverEvent::Disconnected>(*spy).at(0).reason, "The panel stopped answering.");
    const int atOffline = panel.enquiries;
    // Four more enquiries are two more missed beats, enough to show that the driver goes on asking
    // while offline.
    ASSERT_TRUE(runBeats(
        clock, [&] { return panel.enquiries >= atOffline + 4; }, 30000, 100));
    EXPECT_EQ(offline(), 1u) << "later misses say nothing more";

    // This answer names no model. On connecting that would be refused, but a panel already
    // accepted comes back with it, and the state falls back to the general model name.
    panel.reply = SonyDeviceFixture::fields({"NAME:DESK", "SOFTVERSION:2.20"});
    panel.silent = false;
    ASSERT_TRUE(runBeats(
        clock, [&] { return eventsOf<DriverEvent::Connected>(*spy).size() == 2; }, 30000, 100));
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).back().state.model, "Sony RM-IP");
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).back().changes.value(
                  CameraPanelKeys::panelFirmware),
              "2.20");
}

// An answer after four missed beats starts the count again: four more missed beats say nothing,
// and only the fifth in a row reports the panel offline.
TEST_F(SonyControllerTest, AnAnswerAfterFourMissedBeatsStartsTheCountAgain)
{
    connectPanel();
    const int base = panel.enquiries;
    // Counts afresh from the spy at each call, so it can serve both as a condition to wait for and
    // as a check.
    const auto offline = [&] { return eventsOf<DriverEvent::Disconnected>(*spy).size(); };
    panel.silent = true;
    // Each missed beat asks twice; the fifth beat's first enquiry is answered.
    ASSERT_TRUE(runBeats(
        clock, [&] { return panel.enquiries == base + 4 * 2; }, 60000, 100));
    panel.silent = false;
    // Stops right after the ninth enquiry. That one is answered, so its beat is not missed and
    // sends no second enquiry, and the next enquiry belongs to a new beat.
    ASSERT_TRUE(runBeats(
        clock, [&] { return panel.enquiries == base + 4 * 2 + 1; }, 60000, 100));
    panel.silent = true;
    const int answered = panel.enquiries;
    ASSERT_TRUE(runBeats(
        clock, [&] { return panel.enquiries == answered + 4 * 2; }, 60000, 100));
    EXPECT_EQ(offline(), 0u) << "four misses after an answer";
    ASSERT_TRUE(runBeats(
        clock, [&] { return offline() == 1; }, 60000, 100));
    // Exactly ten enquiries after the answer. Had the four earlier misses still counted, the panel
    // would have been offline after two.
    EXPECT_EQ(panel.enquiries, answered + 5 * 2);
}

} // namespace
