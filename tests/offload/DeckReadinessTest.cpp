#include "TransferEngineFixture.h"
#include "support/HyperDeckFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

using HoldKind = TransferEngine::HoldKind;
const QString unit = QStringLiteral("hyperdeck-uid:7C2E0D0A1B2C");

} // namespace

// The question is blocking, so it runs on a worker while the deck fixture answers on this thread.
class DeckReadinessTest : public TransferEngineTest {
protected:
    TransferEngine::DeckReadiness ask(int port, const std::optional<QString> &expected,
                                      double waitSeconds = 4)
    {
        TransferEngine::DeckReadiness answer;
        QEventLoop loop;
        QThread *worker = QThread::create(
            [&] { answer = readiness(QStringLiteral("127.0.0.1"), port, expected, waitSeconds); });
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
        delete worker;
        return answer;
    }
    static std::optional<HoldKind> heldAs(const TransferEngine::DeckReadiness &answer)
    {
        const auto *held = std::get_if<TransferEngine::DeckHeld>(&answer);
        return held ? std::optional(held->kind) : std::nullopt;
    }
};

TEST_F(DeckReadinessTest, IdentityComesBeforeTheTransportStatus)
{
    struct Case {
        const char *what;
        QString status;
        bool ignoresTransport;
        bool ignoresDevice;
        std::optional<QString> expected;
        std::optional<HoldKind> held;
    };
    const QList<Case> cases{
        {"stopped, unconfirmed", "stopped", false, false, std::nullopt, std::nullopt},
        {"stopped, the expected unit", "stopped", false, false, unit, std::nullopt},
        {"recording", "record", false, false, std::nullopt, HoldKind::recording},
        {"recording and another unit", "record", false, false, "hyperdeck-uid:OTHER", HoldKind::mismatch},
        {"no identity, one expected", "stopped", false, true, unit, HoldKind::unidentified},
        {"no transport status", "stopped", true, false, std::nullopt, HoldKind::unreachable},
    };
    for (const Case &c : cases) {
        HyperDeckFixture deck;
        deck.transport[QStringLiteral("status")] = c.status;
        if (c.ignoresTransport)
            deck.ignored << QStringLiteral("transport info");
        if (c.ignoresDevice)
            deck.ignored << QStringLiteral("device info");
        // A deck that leaves a question unanswered is waited for only briefly: the answer it does
        // give decides nothing in those cases (the missing identity or status holds the deck either
        // way), so a reply that comes late on a busy machine changes no outcome.
        const bool silent = c.ignoresTransport || c.ignoresDevice;
        const auto answer = ask(deck.port(), c.expected, silent ? 0.2 : 4);
        EXPECT_EQ(heldAs(answer), c.held) << c.what;
        if (const auto *ready = std::get_if<TransferEngine::DeckReady>(&answer)) {
            EXPECT_EQ(ready->identity, unit) << c.what;
        }
        if (const auto *held = std::get_if<TransferEngine::DeckHeld>(&answer)) {
            EXPECT_TRUE(held->sentence.endsWith(u'.')) << c.what;
        }
    }
}

TEST_F(DeckReadinessTest, ASilentControlPortHoldsTheDeckAsUnreachable)
{
    const auto answer = ask(TestSupport::closedPort(), std::nullopt);
    ASSERT_EQ(heldAs(answer), HoldKind::unreachable);
    EXPECT_TRUE(std::get<TransferEngine::DeckHeld>(answer).sentence.startsWith(
        QStringLiteral("This deck did not answer its control port")));
}
