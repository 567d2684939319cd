#include "drivers/camera/panel/PanelHttp.h"

#include "core/HttpAnswer.h"
#include "core/HttpBounds.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = HostileHttpPeer::Kind;
using Reply = PanelHttp::Reply;

// A panel that never ends its answer is cut at the panel's bound, long before the request's
// minute is up: the panel answered, in a way this app does not read, with the intake's sentence
// for the bound it passed, and nothing past that is read.
TEST(PanelHttp, AnEndlessAnswerEndsAtItsBound)
{
    const struct {
        Kind kind;
        Reply::Kind reply;
        QString text;
    } rows[] = {
        {Kind::endlessChunkedBody, Reply::Kind::unreadable,
         HttpAnswer::bodyTooLargeSentence(PanelHttp::bodyLimit)},
        {Kind::endlessHeaders, Reply::Kind::unreadable, HttpAnswer::headersTooLargeSentence()},
    };
    for (const auto &row : rows) {
        HostileHttpPeer peer(row.kind);
        PanelHttp http;
        std::optional<Reply> reply;
        TestSupport::store(
            http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/cgi-bin/x").arg(peer.port())), 60000), &reply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 5000));
        EXPECT_EQ(reply->kind, row.reply);
        EXPECT_EQ(reply->description, row.text);
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
    }
}

} // namespace
