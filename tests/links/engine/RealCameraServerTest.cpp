#include "links/PanasonicCameraTally.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The lamp commands through a real HTTP server whose CGI scripts answer as a camera: "#DA1"
// leaves encoded and arrives decoded.
TEST(RealCameraServer, TallyCommandsArriveAsTheCameraReadsThem)
{
    QProcess server;
    server.setWorkingDirectory(
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../support/aw-camera")));
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                  QStringLiteral("--cgi"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("0")});
    ASSERT_TRUE(server.waitForStarted(5000));
    // The interpreter can take several seconds to start on a busy machine (a version manager's shim
    // runs first), so the banner gets a generous wait; it ends as soon as the line is there.
    QByteArray banner;
    while (!banner.contains('\n') && server.waitForReadyRead(30000))
        banner += server.readAllStandardOutput();
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral(" port (\\d+) ")).match(QString::fromUtf8(banner));
    ASSERT_TRUE(port.hasMatch()) << banner.constData();
    PanasonicCameraTally::setPort(port.captured(1).toInt());

    using namespace PanasonicCameraTally;
    EXPECT_EQ(TestSupport::run(set(QStringLiteral("127.0.0.1"), true, true)), Answer(Done{}));
    EXPECT_EQ(TestSupport::run(set(QStringLiteral("127.0.0.1"), false, false)), Answer(Done{}));
    PanasonicCameraTally::setPort(80);
    server.kill();
    server.waitForFinished(5000);

    // The scripts log each decoded command among the server's request lines.
    QList<QByteArray> commands;
    for (const QByteArray &line : server.readAllStandardError().split('\n')) {
        if (line.startsWith("aw_"))
            commands.append(line);
    }
    EXPECT_EQ(commands, (QList<QByteArray>{"aw_ptz #DA1", "aw_cam TLG:0"}));
}
