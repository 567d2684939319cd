// The offload tests' vsftpd peer: it takes a port of its own and, when it cannot, says vsftpd's
// own reason, so that a failed start on a busy machine can be told from a fault of the code.
#include "FtpPeers.h"

#include <gtest/gtest.h>

TEST(FtpPeer, TakesAPortOfItsOwnOrSaysWhyNot)
{
    FtpPeer own;
    ASSERT_TRUE(own.startVsftpd()) << qPrintable(own.failure());
    EXPECT_GT(own.port(), 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(own.port()));
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(client.waitForReadyRead(5000));
    EXPECT_TRUE(client.readLine().startsWith("220")) << "vsftpd greets its clients";

    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    FtpPeer late;
    EXPECT_EQ(late.tryVsftpd(QStringLiteral("127.0.0.1"), holder.serverPort()), TestSupport::PortTry::taken);
    EXPECT_EQ(late.failure().toStdString(), "vsftpd stopped: 500 OOPS: could not bind listening IPv4 socket");
}
