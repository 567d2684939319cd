// Advertising this copy on a computer whose service discovery daemon cannot take it.
#include "registry/AvahiBonjour.h"
#include "registry/Bonjour.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

// Without a daemon to publish with, the publication says so in the system's words instead of
// waiting in silence, so the nearby pane can tell the operator why no one finds this copy.
TEST(AvahiPublication, SaysWhenNoDaemonCanTakeIt)
{
    AvahiBonjour avahi;
    if (avahi.daemon() == AvahiBonjour::Daemon::running)
        GTEST_SKIP() << "a service discovery daemon runs here";
    const std::unique_ptr<BonjourPublication> publication =
        avahi.publish(QStringLiteral("Stage Left [0A1B]"), QStringLiteral("_vantrelsync._tcp"), 9);
    QSignalSpy failed(publication.get(), &BonjourPublication::failed);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed.value(0).value(0).toString().isEmpty());
}
