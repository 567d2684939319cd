#include "ui/editor/EditorSections.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTimeZone>

#include <ctime>

using namespace EditorSections;

namespace {

VideohubPanelProxy::SessionStatus session(const QString &address, std::optional<QString> name, bool ready)
{
    VideohubPanelProxy::SessionStatus status;
    status.panel.address = address;
    status.panel.name = std::move(name);
    // The clock gives UTC; the operator reads the time on the wall.
    status.since = QDateTime(QDate(2025, 1, 6), QTime(8, 5), QTimeZone::utc());
    status.upstreamReady = ready;
    return status;
}

} // namespace

TEST(PanelProxySection, StatusLinesAndTheNextAddressToName)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto restore = qScopeGuard([&] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    PanelProxyHost::Status listening{
        PanelProxyHost::Listening{}, QStringLiteral("10.0.0.200:9990 → 10.0.0.9:9990"), {}};
    EXPECT_EQ(proxyPhaseLine(listening),
              QStringLiteral("Listening: 10.0.0.200:9990 → 10.0.0.9:9990. No panel is connected yet."));
    listening.panels = {session(QStringLiteral("10.0.0.31"), std::nullopt, true),
                        session(QStringLiteral("10.0.0.32"), QStringLiteral("Desk"), false)};
    EXPECT_EQ(proxyPhaseLine(listening),
              QStringLiteral("Listening: 10.0.0.200:9990 → 10.0.0.9:9990. 2 connected."));
    EXPECT_EQ(proxyPhaseLine({PanelProxyHost::Starting{}, {}, {}}), QStringLiteral("Starting…"));
    EXPECT_EQ(proxyPhaseLine({PanelProxyHost::Refused{QStringLiteral("No address to listen on.")}, {}, {}}),
              QStringLiteral("No address to listen on."));
    EXPECT_EQ(proxyPanelLine(listening.panels[0]),
              QStringLiteral("Panel 10.0.0.31: 10.0.0.31 · through since 09:05"));
    EXPECT_EQ(proxyPanelLine(listening.panels[1]),
              QStringLiteral("Desk: 10.0.0.32 · waiting for the router"));

    PanelProxySettings settings;
    EXPECT_EQ(nextPanelAddress(settings, std::nullopt), QString());
    EXPECT_EQ(nextPanelAddress(settings, listening), QStringLiteral("10.0.0.31"));
    settings.names = {{.address = QStringLiteral("10.0.0.31"), .name = QStringLiteral("Studio")}};
    EXPECT_EQ(nextPanelAddress(settings, listening), QStringLiteral("10.0.0.32"));
    settings.names.append({.address = QStringLiteral("10.0.0.32"), .name = {}});
    EXPECT_EQ(nextPanelAddress(settings, listening), QString());
}
