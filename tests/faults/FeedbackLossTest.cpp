// An OSC feedback receiver that goes away mid-session (its program quits, so its port is closed)
// and comes back on the same address. Notifications are datagrams nothing confirms, so nothing
// can tell the operator it was gone; what must hold is that the server goes on unharmed by the
// computer's answers that nobody listens, and that the receiver is told the next change once it
// is back, by itself.
#include "osc/OSCFixture.h"

namespace {

using namespace OSCTest;

// The receiver's own socket, on a port it keeps across its absence.
struct FeedbackReceiver {
    QUdpSocket socket;
    quint16 port = 0;

    FeedbackReceiver()
    {
        socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
        port = socket.localPort();
    }
    void goAway() { socket.close(); }
    bool comeBack() { return socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress); }
    qsizetype drain()
    {
        QCoreApplication::processEvents();
        qsizetype count = 0;
        for (; socket.hasPendingDatagrams(); ++count)
            socket.receiveDatagram();
        return count;
    }
};

class FeedbackLoss : public ServerFixture {
protected:
    void takeRoute()
    {
        source_ = source_ == 3 ? 5 : 3;
        controller(router).take(source_, 0, TakeOptions{false, QList<int>{0}});
        settle();
    }

private:
    int source_ = 3;
};

} // namespace

TEST_F(FeedbackLoss, AReceiverBackOnItsAddressIsToldTheNextChangeByItself)
{
    FeedbackReceiver feedback;
    server.start(port, false, OSCServer::Target{QStringLiteral("127.0.0.1"), feedback.port});
    takeRoute();
    ASSERT_EQ(feedback.drain(), 1);

    feedback.goAway();
    for (int change = 0; change < 3; ++change)
        takeRoute();
    EXPECT_EQ(server.phase().kind, OSCServer::Phase::Kind::listening) << qPrintable(server.phase().text);
    EXPECT_TRUE(server.unreachable().isEmpty());

    ASSERT_TRUE(feedback.comeBack());
    takeRoute();
    EXPECT_EQ(feedback.drain(), 1) << "the receiver back on its address missed the next change";
    Client sender(port);
    sender.send(msg(QStringLiteral("/vantrel/ping")));
    const std::optional<OSCMessage> pong = sender.receive();
    EXPECT_TRUE(pong && pong->address == QStringLiteral("/vantrel/pong")) << "the server stopped answering";
}
