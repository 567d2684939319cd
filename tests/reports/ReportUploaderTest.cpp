#include "reports/ReportUploader.h"
#include "core/HttpRequest.h"
#include "reports/AppIdentity.h"
#include "reports/HttpPeer.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>

using Outcome = ReportUploader::Outcome;
using Accepted = ReportUploader::Accepted;
using Rejected = ReportUploader::Rejected;
using Retry = ReportUploader::Retry;

TEST(ReportUploader, MultipartBytesAreExact)
{
    const QByteArray body =
        ReportUploader::multipart(QStringLiteral("B"), "{}",
                                  {UploadPart{QStringLiteral("file1"), QStringLiteral("a\"b\r\nc.png"),
                                              QStringLiteral("image/png"), "PNG"}});
    EXPECT_EQ(body,
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"report\"\r\n"
                         "Content-Type: application/json; charset=utf-8\r\n\r\n{}\r\n"
                         "--B\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"a'bc.png\"\r\n"
                         "Content-Type: image/png\r\n\r\nPNG\r\n--B--\r\n"));
    EXPECT_EQ(ReportUploader::multipart(QStringLiteral("B"), {}, {}),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"report\"\r\n"
                         "Content-Type: application/json; charset=utf-8\r\n\r\n\r\n--B--\r\n"));
    EXPECT_TRUE(ReportUploader::newBoundary().startsWith(u"VANTREL-"));
    EXPECT_EQ(ReportUploader::newBoundary().size(), 8 + 36);
}

TEST(ReportUploader, ClassifyTable)
{
    const struct {
        int status;
        QByteArray body;
        std::optional<double> retryAfter;
        Outcome outcome;
    } cases[] = {
        {200, R"({"ok":true,"id":"r1"})", {}, Accepted{QStringLiteral("r1"), false, {}}},
        {201,
         R"({"ok":true,"id":"r1","duplicate":true,"refused":["a","b"]})",
         {},
         Accepted{QStringLiteral("r1"), true, {QStringLiteral("a"), QStringLiteral("b")}}},
        {200, R"({"ok":true,"id":"r1","duplicate":"yes"})", {}, Accepted{QStringLiteral("r1"), false, {}}},
        {200, R"({"ok":false,"id":"r1"})", {}, Retry{{}, QStringLiteral("unreadable answer")}},
        {200, R"({"ok":true,"id":7})", {}, Retry{{}, QStringLiteral("unreadable answer")}},
        {200, "<html>", {}, Retry{{}, QStringLiteral("unreadable answer")}},
        {202,
         R"({"ok":true,"id":"r1"})",
         {},
         Rejected{QStringLiteral("http_202"), QStringLiteral("The server answered 202.")}},
        {403,
         R"({"error":"banned","message":"No."})",
         {},
         Rejected{QStringLiteral("banned"), QStringLiteral("No.")}},
        {403,
         R"({"error":5})",
         {},
         Rejected{QStringLiteral("http_403"), QStringLiteral("The server answered 403.")}},
        {403, "<html>", {}, Retry{{}, QStringLiteral("this network turned the connection away (403)")}},
        {429, {}, {}, Retry{600.0, QStringLiteral("the server asked to wait")}},
        {429, {}, 30.0, Retry{30.0, QStringLiteral("the server asked to wait")}},
        {503, {}, 120.0, Retry{120.0, QStringLiteral("the server is unavailable (503)")}},
        {500, {}, {}, Retry{{}, QStringLiteral("the server is unavailable (500)")}},
        {408, {}, {}, Retry{{}, QStringLiteral("the server is unavailable (408)")}},
        {404, R"({"message":"Gone."})", {}, Rejected{QStringLiteral("http_404"), QStringLiteral("Gone.")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportUploader::classify(c.status, c.body, c.retryAfter), c.outcome)
            << c.status << c.body.data();
    EXPECT_EQ(ReportUploader::retryAfterSeconds("1.5"), 1.5);
    EXPECT_FALSE(ReportUploader::retryAfterSeconds("Wed, 21 Oct 2026 07:28:00 GMT"));
    EXPECT_FALSE(ReportUploader::retryAfterSeconds(" 30"));
}

// What an acceptance leaves with the sent report is bounded, however much the service names.
TEST(ReportUploader, AnAcceptanceKeepsAShortIdentifierAndAFewRefusedTexts)
{
    const QByteArray longText(ReportUploader::textLimit + 50, 'r');
    QByteArray refused;
    for (int i = 0; i < ReportUploader::refusedLimit + 5; ++i)
        refused += (i ? ",\"" : "\"") + longText + '"';
    const Outcome outcome = ReportUploader::classify(
        200, R"({"ok":true,"id":")" + longText + R"(","refused":[)" + refused + "]}", std::nullopt);
    const auto *accepted = std::get_if<Accepted>(&outcome);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->id, QString(ReportUploader::textLimit, u'r'));
    ASSERT_EQ(accepted->refused.size(), ReportUploader::refusedLimit);
    EXPECT_EQ(accepted->refused.first(), QString(ReportUploader::textLimit, u'r'));
}

TEST(ReportUploader, EndpointsMustBeSecureUnlessLoopback)
{
    EXPECT_EQ(ReportUploader::endpointFrom(QStringLiteral("https://reports.example.com")),
              QUrl(QStringLiteral("https://reports.example.com/api/report.php")));
    EXPECT_EQ(ReportUploader::endpointFrom(QStringLiteral("http://127.0.0.1:8080")),
              QUrl(QStringLiteral("http://127.0.0.1:8080/api/report.php")));
    EXPECT_FALSE(ReportUploader::endpointFrom(QStringLiteral("http://reports.example.com")));
    EXPECT_FALSE(ReportUploader::endpointFrom(QString()));
    EXPECT_FALSE(ReportUploader::endpointFrom(QStringLiteral("ftp://127.0.0.1")));
}

TEST(ReportUploader, CrashDocumentReachesTheServiceWithItsHeaders)
{
    EXPECT_EQ(TestSupport::run(ReportUploader::sendCrash("{}", std::nullopt)),
              Outcome(Retry{{}, QStringLiteral("no endpoint in this build")}));

    HttpPeer peer;
    peer.replies.append({503, {}, "7"});
    peer.replies.append({200, R"({"ok":true,"id":"c1"})", {}});
    EXPECT_EQ(TestSupport::run(ReportUploader::sendCrash(R"({"a":1})", peer.endpoint())),
              Outcome(Retry{7.0, QStringLiteral("the server is unavailable (503)")}));
    EXPECT_EQ(TestSupport::run(ReportUploader::sendCrash(R"({"a":1})", peer.endpoint())),
              Outcome(Accepted{QStringLiteral("c1"), false, {}}));
    ASSERT_EQ(peer.received.size(), 2);
    const auto &request = peer.received.last();
    EXPECT_TRUE(request.head.startsWith("POST /api/report.php "));
    EXPECT_EQ(request.body, R"({"a":1})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Vantrel/" + AppIdentity::version().toUtf8() + " (Linux)");
    EXPECT_EQ(request.header("X-VANTREL-Client"), "Vantrel/" + AppIdentity::version().toUtf8());
    EXPECT_TRUE(request.header("Cookie").isEmpty());
}

TEST(ReportUploader, TransportFailuresAreRetriesWithTheirWords)
{
    HttpPeer hangingUp;
    hangingUp.hangsUp = true;
    HttpPeer stalling;
    stalling.silent = true;
    const struct {
        const char *what;
        QUrl url;
        QString reason;
    } cases[] = {
        {"connection refused",
         QUrl(QStringLiteral("http://127.0.0.1:%1/api/report.php").arg(TestSupport::closedPort())),
         QStringLiteral("network error 1")},
        {"closed without an answer", hangingUp.endpoint(), QStringLiteral("network error 2")},
        // What a machine without a network meets first: no name resolves.
        {"name not found", QUrl(QStringLiteral("http://reports.invalid/api/report.php")),
         QStringLiteral("offline")},
        {"stalled", stalling.endpoint(), QStringLiteral("timed out")},
    };
    for (const auto &c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.method = "POST";
        request.body = "{}";
        // Short only where the stall is the point: a slow name server must not read as one.
        request.idleTimeoutMs = c.url == stalling.endpoint() ? 300 : 60'000;
        const Outcome outcome = TestSupport::run(ReportUploader::send(request));
        ASSERT_TRUE(std::holds_alternative<Retry>(outcome)) << c.what;
        EXPECT_EQ(std::get<Retry>(outcome).reason, c.reason) << c.what;
        EXPECT_FALSE(std::get<Retry>(outcome).after) << c.what;
    }
    EXPECT_EQ(stalling.received.size(), 1);
}

// A service that never ends its answer costs no minute-long stall: the upload is retried later
// once the answer passes its bound, and no more of it is read.
TEST(ReportUploader, AnEndlessAnswerIsARetryAtItsBound)
{
    for (const auto kind :
         {HostileHttpPeer::Kind::endlessHeaders, HostileHttpPeer::Kind::endlessChunkedBody}) {
        HostileHttpPeer peer(kind);
        std::optional<Outcome> outcome;
        TestSupport::store(
            ReportUploader::sendCrash(
                "{}", QUrl(QStringLiteral("http://127.0.0.1:%1/api/report.php").arg(peer.port()))),
            &outcome);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
        EXPECT_EQ(*outcome, Outcome(Retry{std::nullopt, QStringLiteral("unreadable answer")}));
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
    }
}

TEST(ReportUploader, ARedirectIsNotFollowed)
{
    HttpPeer elsewhere;
    HttpPeer peer;
    for (const int status : {301, 302, 307, 308})
        peer.replies.append({status, {}, {}, elsewhere.endpoint().toEncoded()});
    for (int i = 0; i < 4; ++i) {
        const Outcome outcome = TestSupport::run(ReportUploader::sendCrash(R"({"a":1})", peer.endpoint()));
        EXPECT_FALSE(std::holds_alternative<Accepted>(outcome));
    }
    EXPECT_EQ(peer.received.size(), 4);
    EXPECT_TRUE(elsewhere.received.isEmpty());
}
