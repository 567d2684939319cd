// The Digest client: RFC 7616's own examples as golden values, the reading of odd headers, and
// random input through every parser a panel's answer reaches.
#include "drivers/camera/panel/DigestChallenge.h"
#include "TextPrinter.h"
#include "drivers/camera/panel/CanonControllerDriver.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The nonce, opaque value and client nonce are fixed so that the responses below can be compared
// with constants. The client nonce is passed as the last argument of authorization(); calls that
// leave it out get a new one each time, and their response could not be written down in advance.
const QString rfcNonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
const QString rfcOpaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";
const QString rfcCnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";

QString rfcChallenge(const QString &algorithm)
{
    return "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" + algorithm +
        ", nonce=\"" + rfcNonce + "\", opaque=\"" + rfcOpaque + "\"";
}

TEST(DigestChallenge, AnswersTheRfcExamples)
{
    // Two challenges joined by a comma, as a server offers a choice in one header. The quoted qop
    // list holds a comma too, so a plain split at commas would give more than the two challenges
    // expected here.
    const QString header = rfcChallenge("SHA-256") + ", " + rfcChallenge("MD5");
    ASSERT_EQ(DigestChallenge::challenges(header).size(), 2);
    std::optional<DigestChallenge> first = DigestChallenge::firstSupported(header);
    ASSERT_TRUE(first);
    // Both challenges can be answered, so this pins that the order in the header decides: SHA-256
    // stands first and is taken.
    EXPECT_EQ(first->algorithm, "SHA-256");
    EXPECT_EQ(first->qopOffered, QStringList({"auth", "auth-int"}));
    EXPECT_TRUE(
        first->authorization("Mufasa", "Circle of Life", "GET", "/dir/index.html", rfcCnonce)
            .contains("response=\"753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1\""));

    // firstSupported() stops at SHA-256, so the MD5 challenge is cut out by its index and parsed
    // by itself.
    std::optional<DigestChallenge> md5 = DigestChallenge::parse(DigestChallenge::challenges(header).at(1));
    ASSERT_TRUE(md5);
    // The whole header is compared, not just the response, which fixes the order of the fields and
    // which values are quoted: algorithm, qop and nc go without quotes.
    EXPECT_EQ(
        md5->authorization("Mufasa", "Circle of Life", "GET", "/dir/index.html", rfcCnonce),
        "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", nonce=\"" + rfcNonce +
            "\", uri=\"/dir/index.html\", response=\"8ca523f5e9506fed4657c9700eebdbec\", algorithm=MD5, "
            "qop=auth, nc=00000001, cnonce=\"" +
            rfcCnonce + "\", opaque=\"" + rfcOpaque + "\"");
}

TEST(DigestChallenge, EachAnswerCountsUpWithAFreshClientNonce)
{
    // The algorithm arrives in lower case and is kept in upper case, which is also how the answer
    // sends it back.
    DigestChallenge challenge = *DigestChallenge::firstSupported(rfcChallenge("sha-256-sess"));
    EXPECT_EQ(challenge.algorithm, "SHA-256-SESS");
    const QString one = challenge.authorization("a\"b\\", "pw", "GET", "/x?camno=5");
    const QString two = challenge.authorization("a\"b\\", "pw", "GET", "/x?camno=5");
    EXPECT_TRUE(one.contains("nc=00000001"));
    EXPECT_TRUE(two.contains("nc=00000002"));
    EXPECT_TRUE(one.contains("algorithm=SHA-256-SESS"));
    EXPECT_TRUE(one.startsWith("Digest username=\"a\\\"b\\\\\", ")) << one.toStdString();
    // In the field order checked above, only the client nonce and the opaque value follow
    // "cnonce=". The opaque value is the same in both answers, so a difference here has to come
    // from the client nonce.
    EXPECT_NE(one.section("cnonce=", 1), two.section("cnonce=", 1));
    EXPECT_EQ(DigestChallenge::randomClientNonce().size(), 32);
}

TEST(DigestChallenge, ReadsOddHeadersAndSaysWhyNothingCanBeAnswered)
{
    struct Case {
        QString header;
        std::optional<QString> algorithm; // of the chosen challenge; none when nothing is answerable
        // Compared only when no challenge was chosen, so rows with an algorithm leave it empty.
        QString reason;
    };
    const std::vector<Case> cases{
        {"DIGEST realm=\"r\", nonce=\"n\"", "MD5", {}},
        {"Basic realm=\"r\"", std::nullopt, "Basic"},
        {"Basic realm=\"r\", Negotiate", std::nullopt, "Basic, Negotiate"},
        {"Digest realm=\"r\"", std::nullopt, "Digest"},
        {"Digest realm=\"r\", nonce=\"\"", std::nullopt, "Digest"},
        {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"", std::nullopt, "Digest qop auth-int"},
        {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512-256", std::nullopt, "Digest SHA-512-256"},
        {"Digest nonce=\"n\", algorithm=SHA-512-256, Digest nonce=\"m\", algorithm=sha-256", "SHA-256", {}},
        // A session algorithm without qop would hash a client nonce that is never sent.
        {"Digest nonce=\"n\", algorithm=MD5-sess", std::nullopt, "Digest MD5-SESS without qop"},
        {"", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const std::optional<DigestChallenge> chosen = DigestChallenge::firstSupported(c.header);
        EXPECT_EQ(chosen ? std::optional(chosen->algorithm) : std::nullopt, c.algorithm)
            << c.header.toStdString();
        if (!chosen) {
            EXPECT_EQ(DigestChallenge::unsupportedReason(c.header), c.reason) << c.header.toStdString();
        }
    }

    // One header with several oddities: a comma and escaped quotes inside the realm, an unquoted
    // nonce with a space after it, an unknown flag in capitals and a second nonce. A reader that
    // splits before handling quotes would cut the realm at "a".
    const std::optional<DigestChallenge> quoted =
        DigestChallenge::firstSupported("Digest realm=\"a, \\\"b\\\"\", nonce=n1 , qop=\"auth,auth-int\", "
                                        "opaque=\"o\", stale=TRUE, nonce=n2");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->realm, "a, \"b\"");
    EXPECT_EQ(quoted->nonce, "n2") << "a repeated name takes the later value";
    EXPECT_EQ(quoted->qop, "auth");
    EXPECT_EQ(quoted->opaque, "o");

    // Without qop the answer has the older form: the response is MD5 over MD5(u:r:p), the nonce
    // and MD5(GET:/), with no counter or client nonce. Sending those fields anyway would describe
    // a different calculation.
    DigestChallenge plain = *DigestChallenge::firstSupported("Digest realm=\"r\", nonce=\"n\"");
    const QString older = plain.authorization("u", "p", "GET", "/");
    EXPECT_FALSE(older.contains("qop=") || older.contains("nc=") || older.contains("cnonce="));
    EXPECT_EQ(older.section("response=\"", 1).left(32),
              DigestChallenge::md5(DigestChallenge::md5("u:r:p") + ":n:" + DigestChallenge::md5("GET:/")));
}

TEST(PanelParsers, RandomInputNeverBreaksThem)
{
    // Pieces that steer the parsers into their branches, glued at random.
    const QStringList pieces{"Digest ", "Basic", ",",      "\"",   "\\",    "=",         " ",
                             "\t",      "nonce", "realm",  "qop",  "auth",  "algorithm", "-sess",
                             "XQC",     ":",     "03",     "01",   "camno", ":=",        "\r\n",
                             "255",     "7",     "\u2028", "\xe9", "+",     "-"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(45);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Between 0 and 39 pieces, so the empty text is among the possible inputs.
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        (void)DigestChallenge::firstSupported(text);
        (void)DigestChallenge::unsupportedReason(text);
        for (const QString &challenge : DigestChallenge::challenges(text)) {
            // Whatever parse() accepts must also be answerable, however odd the text it came from.
            if (std::optional<DigestChallenge> parsed = DigestChallenge::parse(challenge)) {
                EXPECT_FALSE(parsed->authorization("u", "p", "GET", "/").isEmpty());
            }
        }
        (void)PanasonicControllerDriver::parseXQC03(text);
        (void)PanasonicControllerDriver::parseXQC01(text);
        if (const auto reading = CanonControllerDriver::parseInfo(text)) {
            // A reading may come without a camera number; when it has one, it must lie in 1 to
            // 200.
            if (reading->reportedCamera) {
                EXPECT_TRUE(*reading->reportedCamera >= 1 && *reading->reportedCamera <= 200);
            }
        }
    }
}

} // namespace
