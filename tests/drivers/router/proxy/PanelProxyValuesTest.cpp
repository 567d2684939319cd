#include "core/PanelIdentity.h"
#include "core/PanelProxySettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

PanelProxySettings::PanelName row(const QString &address, const QString &name)
{
    return {QUuid::createUuid(), address, name};
}

} // namespace

TEST(PanelProxySettingsTest, ReadsLenientlyKeyByKey)
{
    const PanelProxySettings onlyEnabled = PanelProxySettings::fromJson(parsed(R"({"enabled": true})"));
    EXPECT_EQ(onlyEnabled,
              (PanelProxySettings{.enabled = true, .listenHost = {}, .listenPort = 9990, .names = {}}));
    EXPECT_EQ(PanelProxySettings::fromJson(QJsonObject()), PanelProxySettings{});

    const PanelProxySettings badRow = PanelProxySettings::fromJson(parsed(
        R"({"enabled": true, "listenHost": "10.0.0.2", "listenPort": 9991,
            "names": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "address": "10.0.0.5", "name": "A"},
                      {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FE", "address": "10.0.0.6"}]})"));
    EXPECT_TRUE(badRow.enabled);
    EXPECT_EQ(badRow.listenHost, u"10.0.0.2");
    EXPECT_EQ(badRow.listenPort, 9991);
    EXPECT_TRUE(badRow.names.isEmpty());
}

TEST(PanelProxySettingsTest, ListenPortOutsideTheRangeReadsAsTheDefault)
{
    const struct {
        const char *json;
        int port;
    } cases[] = {
        {R"({"listenPort": 0})", 9990},     {R"({"listenPort": -1})", 9990},
        {R"({"listenPort": 65536})", 9990}, {R"({"listenPort": "9991"})", 9990},
        {R"({"listenPort": 1})", 1},        {R"({"listenPort": 65535})", 65535},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PanelProxySettings::fromJson(parsed(c.json)).listenPort, c.port) << c.json;
}

TEST(PanelProxySettingsTest, RoundTripsWithRowOrderAndIds)
{
    const PanelProxySettings settings{true,
                                      QStringLiteral("10.0.0.2"),
                                      9991,
                                      {row(QStringLiteral("10.0.0.6"), QStringLiteral("B")),
                                       row(QStringLiteral("10.0.0.5"), QStringLiteral("A"))}};
    EXPECT_EQ(PanelProxySettings::fromJson(settings.toJson()), settings);
}

TEST(PanelProxySettingsTest, NameTableTrimsSanitisesAndLetsTheLaterRowWin)
{
    const PanelProxySettings settings{true,
                                      {},
                                      9990,
                                      {row(QStringLiteral(" 10.0.0.5 "), QStringLiteral("Desk A")),
                                       row(QStringLiteral("10.0.0.5"), QStringLiteral("Desk B")),
                                       row(QStringLiteral("10.0.0.6"), QStringLiteral("\t\u0007 ")),
                                       row(QStringLiteral("   "), QStringLiteral("Desk C"))}};
    const QHash<QString, QString> expected{{QStringLiteral("10.0.0.5"), QStringLiteral("Desk B")}};
    EXPECT_EQ(settings.nameTable(), expected);
}

TEST(PanelIdentityTest, SanitizedDropsControlsKeeps64AndTrims)
{
    EXPECT_EQ(PanelIdentity::sanitized(QString(100, u'a')), QString(64, u'a'));
    EXPECT_EQ(PanelIdentity::sanitized(u"\tStudio\u0007 "), u"Studio");
    EXPECT_EQ(PanelIdentity::sanitized(u"Desk\u200B A"), u"Desk A"); // a format character
    // Count code points, not UTF-16 units: a name of emoji keeps 64 of them, never half of one.
    const QString emoji = QString::fromUcs4(U"\U0001F3A5");
    EXPECT_EQ(PanelIdentity::sanitized(emoji.repeated(70)), emoji.repeated(64));
}

TEST(PanelIdentityTest, ProseAndEquality)
{
    PanelIdentity panel{QStringLiteral("10.0.0.5"), std::nullopt, std::nullopt};
    EXPECT_EQ(panel.prose(), u"the panel at 10.0.0.5");
    panel.name = QStringLiteral("Desk A");
    panel.nameSource = PanelIdentity::NameSource::operatorLabel;
    EXPECT_EQ(panel.prose(), u"the panel at 10.0.0.5 (Desk A)");

    PanelIdentity network = panel;
    network.nameSource = PanelIdentity::NameSource::network;
    EXPECT_NE(panel, network);
    EXPECT_EQ(PanelIdentity::nameSourceFromRaw(PanelIdentity::rawValue(PanelIdentity::NameSource::network)),
              PanelIdentity::NameSource::network);
}
