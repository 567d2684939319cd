#include "drivers/router/proxy/PanelProxyHost.h"
#include "drivers/router/proxy/PanelProxyQuitGuard.h"
#include "support/TestSupport.h"

#include "core/AppLog.h"
#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "core/RouterConnection.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TestSupport::freePort;

class HeldInhibitor : public KeepAwakeInhibitor {
public:
    void begin(const QString &why) override
    {
        held = true;
        reason = why;
    }
    void end(const QString &) override { held = false; }
    bool held = false;
    QString reason;
};

RouterConnection videohub(const QString &host, int port, const QString &listenHost, int listenPort)
{
    RouterConnection record;
    record.id = QUuid::createUuid();
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = host;
    record.port = port;
    record.panelProxy = PanelProxySettings{true, listenHost, listenPort, {}};
    return record;
}

class PanelProxyHostTest : public ::testing::Test {
protected:
    void SetUp() override { KeepAwake::install(&inhibitor); }
    void TearDown() override { KeepAwake::install(nullptr); }

    HeldInhibitor inhibitor;
};

} // namespace

TEST_F(PanelProxyHostTest, RefusesUnusableSettingsAndIgnoresOtherDevices)
{
    const struct {
        RouterConnection record;
        QString refusal;
    } cases[] = {
        {videohub(QStringLiteral(" \t"), 9990, QStringLiteral("10.0.0.2"), 9990),
         QStringLiteral("This Videohub has no address to pass the panels' commands on to.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral(" "), 9990),
         QStringLiteral("Enter the address on this computer that the panels are pointed at.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral(" studio-mac "), 9990),
         QStringLiteral("“studio-mac” is not an IPv4 address on this computer.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral("0.0.0.0"), 9990),
         QStringLiteral("“0.0.0.0” is not an IPv4 address on this computer.")},
        {videohub(QStringLiteral(" 10.0.0.9 "), 9990, QStringLiteral("10.0.0.9"), 9990),
         QStringLiteral("The listen address is the router's own address.")},
    };
    PanelProxyHost host;
    for (const auto &c : cases) {
        host.sync(c.record);
        EXPECT_EQ(host.statuses().value(c.record.id),
                  (PanelProxyHost::Status{PanelProxyHost::Refused{c.refusal}, {}, {}}))
            << c.refusal.toStdString();
    }

    RouterConnection multiView = videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral("10.0.0.2"), 9990);
    multiView.vendor = RouterVendor::blackmagicMultiView;
    host.sync(multiView);
    EXPECT_FALSE(host.statuses().contains(multiView.id));
}

TEST_F(PanelProxyHostTest, KeepsTheComputerAwakeWhileListeningAndAnswersOnlyTheFirstLevel)
{
    PanelProxyHost host;
    const int port = freePort();
    const RouterConnection record =
        videohub(QStringLiteral(" 127.0.0.1 "), 9990, QStringLiteral("127.0.0.1"), port);
    host.sync(record);
    EXPECT_EQ(host.statuses().value(record.id).route,
              QStringLiteral("127.0.0.1:") + QString::number(port) + QStringLiteral(" → 127.0.0.1:9990"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<PanelProxyHost::Listening>(host.statuses().value(record.id).phase);
        },
        5000));
    EXPECT_TRUE(inhibitor.held);
    EXPECT_EQ(inhibitor.reason, QStringLiteral("Hardware panels reach the router through this computer."));
    EXPECT_EQ(host.claimRoute(record.id, 1, 0, 0), std::nullopt);
    EXPECT_EQ(host.claimLock(QUuid::createUuid(), 0, true), std::nullopt);

    RouterConnection off = record;
    off.panelProxy->enabled = false;
    host.sync(off);
    EXPECT_FALSE(host.statuses().contains(record.id));
    EXPECT_FALSE(inhibitor.held);
}

TEST_F(PanelProxyHostTest, OnlyAChangeOfAddressRestartsAProxyAndTheLastListenerHoldsTheComputerAwake)
{
    PanelProxyHost host;
    const auto listening = [&host](const RouterConnection &record) {
        return QTest::qWaitFor(
            [&] {
                return std::holds_alternative<PanelProxyHost::Listening>(
                    host.statuses().value(record.id).phase);
            },
            5000);
    };
    const auto proxyLines = [] {
        QStringList lines;
        for (const LogEntry &entry : AppLog::shared().recent(std::nullopt, LogLevel::info, 400)) {
            if (entry.message.startsWith(QStringLiteral("Panel proxy: ")))
                lines.append(entry.message);
        }
        return lines;
    };
    const int port = freePort();
    RouterConnection first = videohub(QStringLiteral("127.0.0.1"), 9990, QStringLiteral("127.0.0.1"), port);
    host.sync(first);
    ASSERT_TRUE(listening(first));
    const qsizetype logged = proxyLines().size();

    first.panelProxy->names = {{QUuid::createUuid(), QStringLiteral("127.0.0.5"), QStringLiteral("Desk A")}};
    host.sync(first);
    EXPECT_TRUE(std::holds_alternative<PanelProxyHost::Listening>(host.statuses().value(first.id).phase))
        << "new labels go to the running proxy";
    EXPECT_EQ(proxyLines().size(), logged);

    const int other = freePort();
    first.panelProxy->listenPort = other;
    host.sync(first);
    const QString portText = QString::number(port);
    EXPECT_EQ(proxyLines().mid(logged),
              (QStringList{QStringLiteral("Panel proxy: stopped 127.0.0.1:") + portText,
                           QStringLiteral("Panel proxy: listening on 127.0.0.1:") + QString::number(other) +
                               QStringLiteral(" for 127.0.0.1:9990")}));
    EXPECT_TRUE(std::holds_alternative<PanelProxyHost::Starting>(host.statuses().value(first.id).phase));
    EXPECT_TRUE(host.statuses().value(first.id).panels.isEmpty());
    ASSERT_TRUE(listening(first));

    // The router's own address on another port is a listener of its own.
    const RouterConnection second =
        videohub(QStringLiteral("127.0.0.1"), 9990, QStringLiteral("127.0.0.1"), freePort());
    host.sync(second);
    ASSERT_TRUE(listening(second));
    host.stop(first.id);
    EXPECT_TRUE(inhibitor.held);
    host.stop(second.id);
    EXPECT_FALSE(inhibitor.held);
}

TEST_F(PanelProxyHostTest, QuitWarningTextsAndGuard)
{
    const PanelProxyHost::QuitWarning one = PanelProxyHost::quitWarning(1);
    EXPECT_EQ(one.title, u"1 hardware panel reaches the router through this computer.");
    EXPECT_EQ(one.detail,
              QStringLiteral("If Vantrel quits, it loses the router until Vantrel is open again. To keep it "
                             "without this computer, point it back at the router’s own address first."));
    const PanelProxyHost::QuitWarning three = PanelProxyHost::quitWarning(3);
    EXPECT_EQ(three.title, u"3 hardware panels reach the router through this computer.");
    EXPECT_EQ(
        three.detail,
        QStringLiteral("If Vantrel quits, they lose the router until Vantrel is open again. To keep "
                       "them without this computer, point them back at the router’s own address first."));

    PanelProxyHost host;
    EXPECT_EQ(PanelProxyQuitGuard(host).alertBeforeQuit(), std::nullopt);
    EXPECT_TRUE(PanelProxyQuitGuard::quitsOn(QStringLiteral("Quit Anyway")));
    EXPECT_FALSE(PanelProxyQuitGuard::quitsOn(QStringLiteral("Cancel")));
}
