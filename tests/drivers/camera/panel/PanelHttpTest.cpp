#include "drivers/camera/panel/PanelHttp.h"

#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = HostileHttpPeer::Kind;
using Reply = PanelHttp::Reply;

// A panel that never ends its answer is cut at the panel's bound, long before the request's
// minute is up: an endless body gives its excerpt, endless headers the intake's sentence, and
// nothing past that is read.
TEST(PanelHttp, AnEndlessAnswerEndsAtItsBound)
{
    const struct {
        Kind kind;
        Reply::Kind reply;
        QString text;
    } rows[] = {
        {Kind::endlessChunkedBody, Reply::Kind::oversized, QString(256, u'a')},
        {Kind::endlessHeaders, Reply::Kind::silent,
         QStringLiteral("The answer's headers were larger than any this program takes.")},
    };
    for (const auto &row : rows) {
        HostileHttpPeer peer(row.kind);
        PanelHttp http;
        std::optional<Reply> reply;
        TestSupport::store(
            http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/x").arg(peer.port())), 60000), &reply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 5000));
        EXPECT_EQ(reply->kind, row.reply);
        EXPECT_EQ(row.reply == Reply::Kind::oversized ? reply->body : reply->description, row.text);
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
    }
}

} // namespace
