// A nearby copy that goes away mid-session (it quits, so its service leaves the network and its
// port closes) and comes back on the same address: the nearby pane drops it as soon as its
// service is gone, and lists it again with what it offers, asked once, when it is back.
#include "PeerGate.h"

#include "drivers/router/RouterTestSupport.h"
#include "sync/PeerFixture.h"

namespace {

// A copy that offers what it holds and closes every other request.
class OfferingCopy : public QObject {
public:
    OfferingCopy()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray verb = socket->readAll().trimmed();
                    offers += verb == "OFFER";
                    if (verb == "OFFER")
                        socket->write(PeerWire::Offer{1, "ignored", "2.0", {4, 1, 2, 3, 250'000}}.toJson());
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QTcpServer server;
    int offers = 0;
};

const QString copyName = QStringLiteral("Gallery [AAAA]");

class NearbyCopyLoss : public PeerFixture {
protected:
    // What the network's service discovery says is there now.
    void listed(bool present, quint16 port)
    {
        QList<BonjourResult> results;
        if (present) {
            results.append({{copyName, "_vantrelsync._tcp", "local."}, std::nullopt});
            bonjour.setAddress(copyName, IpVersion::v4, {"127.0.0.1", port});
        }
        bonjour.browsers("_vantrelsync._tcp").constLast()->publish(results);
    }
    bool offered() const { return peer->peers().size() == 1 && peer->peers().front().counts.has_value(); }
};

} // namespace

TEST_F(NearbyCopyLoss, IsDroppedWhenItsServiceGoesAndListedAgainWhenItIsBack)
{
    OfferingCopy copy;
    TcpGate gate(copy.server.serverPort());
    peer->startBrowsing();
    listed(true, gate.port());
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] { return offered(); }));
    ASSERT_EQ(copy.offers, 1);

    QSignalSpy changed(peer.get(), &PeerSync::peersChanged);
    gate.goAway();
    listed(false, 0);
    EXPECT_TRUE(peer->peers().isEmpty());
    EXPECT_GE(changed.count(), 1) << "the pane was not told";
    RouterTestSupport::runUntil(
        clock, [] { return false; }, 20'000, 500);
    EXPECT_TRUE(peer->peers().isEmpty());

    ASSERT_TRUE(gate.comeBack());
    listed(true, gate.port());
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] { return offered(); }))
        << "the copy back on its address was not asked what it offers";
    EXPECT_EQ(peer->peers().front().machineName, QStringLiteral("Gallery"));
    EXPECT_EQ(copy.offers, 2);
}
