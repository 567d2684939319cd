#include "core/DriverFactory.h"
#include "core/HttpAnswer.h"
#include "core/RouterDriverEvent.h"
#include "core/RouterVendor.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/LoopbackWire.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Kind = HostileHttpPeer::Kind;

// One way an HTTP exchange ends short of an answer, as a peer makes it happen. `sentence` is the
// intake's for it where no driver has words of its own: every driver must pass it on as it is.
struct HttpEnding {
    const char *name;
    std::function<std::unique_ptr<HostileHttpPeer>()> peer; // none: nothing listens
    QString sentence;
};

QByteArray packedHttpAnswer(const QByteArray &coding, const QByteArray &body)
{
    return HostileHttpPeer::answer(200, body, "Content-Encoding: " + coding + "\r\n");
}

const QList<HttpEnding> &httpEndings()
{
    static const QList<HttpEnding> all = {
        {"body past its bound", [] { return std::make_unique<HostileHttpPeer>(Kind::endlessChunkedBody); },
         HttpAnswer::bodyTooLargeSentence(0)},
        {"headers past their bound", [] { return std::make_unique<HostileHttpPeer>(Kind::endlessHeaders); },
         HttpAnswer::headersTooLargeSentence()},
        {"a compressed body that does not unpack",
         [] {
             return std::make_unique<HostileHttpPeer>(Kind::fixed, packedHttpAnswer("deflate", "not packed"));
         },
         HttpAnswer::brokenBodySentence()},
        {"a body packed in a way not offered",
         [] {
             return std::make_unique<HostileHttpPeer>(Kind::fixed, packedHttpAnswer("br", "\x0b\x02\x80"));
         },
         HttpAnswer::unknownCodingSentence("br")},
        {"closed without a word", [] { return std::make_unique<HostileHttpPeer>(Kind::hangUp); }, {}},
        {"not HTTP",
         [] { return std::make_unique<HostileHttpPeer>(Kind::fixed, QByteArray("RUBBISH\r\n\r\n")); },
         {}},
        {"silent", [] { return std::make_unique<HostileHttpPeer>(Kind::silent); }, {}},
        {"refused", nullptr, {}},
    };
    return all;
}

// Whether `text` holds `sentence`; the body's sentence names the request's own bound, so only the
// words around the size are fixed.
bool saysSentence(const QString &text, const QString &sentence)
{
    const QString zero = QStringLiteral("0 KB");
    const qsizetype size = sentence.indexOf(zero);
    if (sentence != HttpAnswer::bodyTooLargeSentence(0) || size < 0)
        return text.contains(sentence);
    const QString before = sentence.left(size);
    const QString after = sentence.mid(size + zero.size());
    const qsizetype at = text.indexOf(before);
    return at >= 0 && text.indexOf(after, at) > at;
}

// One driver connecting to a peer, on fake time that stands still while the exchange runs on
// the loopback wire, so that no deadline of the driver's ends it before the peer has had its say.
class HttpDriverProbe {
public:
    HttpDriverProbe(FakeClock &clock, RouterVendor vendor, int port)
        : clock_(clock)
        , driver_(DriverFactory::makeDriver(
              RouterTestSupport::loopbackRecord(QStringLiteral("Probe"), vendor, port)))
    {
        if (!driver_)
            return;
        spy_ = std::make_unique<QSignalSpy>(driver_.get(), &RouterDriver::event);
        const auto connecting = [](RouterDriver *unit, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await unit->connect();
            *done = true;
        };
        connecting(driver_.get(), ended_);
    }

    ~HttpDriverProbe()
    {
        driver_.reset();
        LoopbackWire::settle();
    }

    // Waits on the wire, up to `realMs`, until the driver reports an error, ends its connect or
    // `enough` holds.
    bool waitFor(int realMs, const std::function<bool()> &enough = {})
    {
        return QTest::qWaitFor([&] { return done() || (enough && enough()); }, realMs);
    }

    // The first error the driver reported. Each request runs on the wire with time standing
    // still; the driver's deadlines are let come only once it waits on nothing but them. While a
    // request it began is on its way or the peer is still writing its answer, however long a slow
    // machine takes, no deadline is let come: one request following another's answer would
    // otherwise meet its deadline before the peer had had it.
    QString firstError(const HostileHttpPeer *peer)
    {
        for (int round = 0; round < 4 && driver_; ++round) {
            const int asked = peer ? peer->requests() : 0;
            if (waitFor(peer ? 10000 : 500, [&] { return peer && peer->requests() > asked; }) && done())
                break;
            if (waitFor(120'000, [&] { return waitsOnTime(peer); }) && done())
                break;
            clock_.advance(120'000);
        }
        return error();
    }

    // Whether the driver has nothing left to do but wait: no event of its is ready and no byte
    // on its way, the peer has read every request it began, and has had its say on each.
    static bool waitsOnTime(const HostileHttpPeer *peer)
    {
        LoopbackWire::settle();
        return !peer || (peer->heardAll() && peer->answering() == 0);
    }

    bool done() { return !error().isEmpty() || *ended_; }

    QString error()
    {
        if (!spy_)
            return {};
        for (const QList<QVariant> &emitted : *spy_) {
            const RouterDriverEvent event = emitted.at(0).value<RouterDriverEvent>();
            if (const auto *said = std::get_if<DriverEvent::Error>(&event))
                return said->text;
        }
        return {};
    }

private:
    FakeClock &clock_;
    std::unique_ptr<RouterDriver> driver_;
    std::unique_ptr<QSignalSpy> spy_;
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

class HttpOutcomeSentences : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        DriverRegistry::registerAll();
        Clock::install(&clock);
    }
    void TearDown() override { Clock::install(nullptr); }

    // Every kind whose driver asks its device over HTTP, found by asking: each kind's driver is
    // pointed at a peer that only listens, and the kinds that send it an HTTP request are kept.
    // All are asked at once, so that each may take a busy machine's time: a kind has answered
    // once it sent a request or ended its connect, or a second after it connected or began
    // without either.
    QList<RouterVendor> httpKinds()
    {
        struct Asked {
            RouterVendor vendor;
            std::unique_ptr<HostileHttpPeer> listening;
            std::unique_ptr<HttpDriverProbe> probe;
            std::optional<qint64> connectedAt;
        };
        std::vector<Asked> asked;
        for (const RouterVendor vendor : RouterVendors::allCases()) {
            auto listening = std::make_unique<HostileHttpPeer>(Kind::silent);
            auto probe = std::make_unique<HttpDriverProbe>(clock, vendor, listening->port());
            asked.push_back({vendor, std::move(listening), std::move(probe), std::nullopt});
        }
        QElapsedTimer since;
        since.start();
        const auto answered = [&](Asked &kind) {
            if (kind.listening->connections() > 0 && !kind.connectedAt)
                kind.connectedAt = since.elapsed();
            const qint64 quietSince = kind.connectedAt.value_or(0);
            return kind.listening->requests() > 0 || kind.probe->done() ||
                since.elapsed() - quietSince > 1000;
        };
        // A kind still undecided at the end would drop out of the check unseen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::ranges::all_of(asked, answered); }, 10000))
            << "Not every driver kind had sent a request, ended its connect or stayed quiet a second.";
        QList<RouterVendor> kinds;
        for (const Asked &kind : asked)
            if (kind.listening->httpRequests() > 0)
                kinds.append(kind.vendor);
        return kinds;
    }

    FakeClock clock;
};

} // namespace

// Each way an exchange ends reads as itself in every HTTP driver's sentence: where the intake has
// the words, the driver says them unchanged and says nothing that contradicts them (no closing
// without an answer when the peer answered), and no two endings read alike.
TEST_F(HttpOutcomeSentences, EveryHttpDriverSaysEachEndingOnce)
{
    const QList<RouterVendor> kinds = httpKinds();
    ASSERT_GE(kinds.size(), 6) << "the HTTP kinds were not found";
    for (const RouterVendor vendor : kinds) {
        const QString kind = RouterVendors::displayName(vendor);
        QHash<QString, QString> endingOf;
        for (const HttpEnding &ending : httpEndings()) {
            const std::unique_ptr<HostileHttpPeer> peer = ending.peer ? ending.peer() : nullptr;
            const int port = peer ? peer->port() : TestSupport::closedPort();
            const QString text = HttpDriverProbe(clock, vendor, port).firstError(peer.get());
            const std::string where = kind.toStdString() + ", " + ending.name + ": " + text.toStdString();
            ASSERT_FALSE(text.isEmpty()) << where;
            EXPECT_FALSE(endingOf.contains(text))
                << where << " reads as " << endingOf.value(text).toStdString();
            endingOf.insert(text, QString::fromUtf8(ending.name));
            for (const HttpEnding &other : httpEndings()) {
                if (&other != &ending && !other.sentence.isEmpty()) {
                    EXPECT_FALSE(saysSentence(text, other.sentence)) << where << " says " << other.name;
                }
            }
            if (ending.sentence.isEmpty())
                continue;
            EXPECT_TRUE(saysSentence(text, ending.sentence)) << where;
            for (const char *contradiction : {"without answering", "does not implement"})
                EXPECT_FALSE(text.contains(QLatin1StringView(contradiction))) << where;
        }
    }
}
