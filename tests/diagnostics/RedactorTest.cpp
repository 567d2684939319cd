/*
 * Pins down what Redactor turns a text into: own values given as Secrets, built-in rules for keys,
 * passwords, paths, hosts and mail, and numbered labels for network addresses. Most tests run
 * tables of input and expected output through one Redactor, which remembers the address numbers it
 * has handed out. Others call the static rule functions directly to see one stage without the
 * rest. The last ones check that threads, long texts and long runs without spaces do not change
 * the result.
 */
#include "diagnostics/Redactor.h"

#include <QtConcurrent/QtConcurrentMap>
#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {
struct Case {
    const char *in;
    const char *out;
};

// The cases share one redactor, so an address number given in one case carries over to those after
// it. Texts are read as UTF-8, which the curly quotes in some cases need.
void expectAll(const Redactor &redactor, std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(redactor.redact(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
} // namespace

TEST(Redactor, OwnValuesMatchWholeWordsInAnyCase)
{
    Redactor redactor({{QStringLiteral("ab"), QStringLiteral("ADMIN"), QStringLiteral("Secretary Bob")},
                       {{QStringLiteral("Studio"), QStringLiteral("Device 1 (ATEM)")},
                        {QStringLiteral("Studio A"), QStringLiteral("Device 2 ($1)")},
                        {QStringLiteral("iPod Touch"), QStringLiteral("x")},
                        {QStringLiteral("Q7"), QStringLiteral("Device 3 (Kumo)")}}});
    expectAll(redactor,
              {
                  {"", ""},
                  {"ab admin", "ab admin"},
                  {"studio a is up", "Device 2 ($1) is up"},
                  {"Studio A2 XStudio A", "Device 1 (ATEM) A2 XStudio A"},
                  {"Studio A-2 (Studio A)", "Device 2 ($1)-2 (Device 2 ($1))"},
                  {"Studio B", "Device 1 (ATEM) B"},
                  {"q7 ipod touch", "Device 3 (Kumo) ipod touch"},
                  {"secretary bob said", "[redacted] said"},
              });
}

// A stored user name or password is redacted however short or common, yet only as a token of
// its own: the numbers, addresses, names and words around it stay readable.
TEST(Redactor, ShortAndCommonCredentialsAreRedactedAsWholeTokens)
{
    // The third list holds credentials, for which the limits on short and common values don't
    // apply. The blank entry must have no effect, or the spaces in every case would be replaced.
    Redactor redactor({{},
                       {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")}},
                       {QStringLiteral("root"), QStringLiteral("admin"), QStringLiteral("x7"),
                        QStringLiteral("a"), QStringLiteral(" ")}});
    expectAll(redactor,
              {
                  {"login root with admin refused", "login [redacted] with [redacted] refused"},
                  {"PJLink refused x7.", "PJLink refused [redacted]."},
                  {"Admin: user=root, root@nas", "[redacted]: user=[redacted], [redacted]@nas"},
                  {"(x7) 'a'", "([redacted]) '[redacted]'"},
                  // Joined to letters or numbers, or in another case when one or two long.
                  {"X7 x70 x7-rev 10.0.0.7 root/bin rootless A",
                   "X7 x70 x7-rev address 1 (private) root/bin rootless A"},
                  // A longer value holding one is replaced whole first; blanks are never a token.
                  {"Studio A  up", "Device 1 (ATEM)  up"},
              });
}

TEST(Redactor, SecretRules)
{
    Redactor redactor;
    // A quoted value is hidden up to its closing quote, spaces included, while an unquoted one
    // ends at the comma. "Bearer short" stays because the word after it is too short for a token,
    // and a matched "bearer" is written back with a capital.
    expectAll(redactor,
              {
                  {"key sk_live_abcdEFGH1234", "key [key]"},
                  {"whsec_abcdefgh12 re_abcdefghijklmnop", "[key] [key]"},
                  {"ghp_abcdefghijklmnop1234", "[key]"},
                  {"Authorization: bearer abcdefghijkl.mn", "Authorization: Bearer [token]"},
                  {"Bearer short", "Bearer short"},
                  {R"({"password": "hunter 2"})", R"({"password": "[redacted]"})"},
                  {"api-key='x y'", "api-key='[redacted]'"},
                  {"Token=abc123, next", "Token=[redacted], next"},
                  {"PASS opensesame", "PASS [redacted]"},
                  {"ftp://bob:pw@vantrel.app/x", "ftp://[server]"},
              });
    // Runs the secret rules alone: the URL loses its user and password but keeps its host, which
    // the personal rules would hide in a full redact().
    EXPECT_EQ(Redactor::applySecretRules(QStringLiteral("pwd: p4ss https://u:p@h.example/")),
              QStringLiteral("pwd: [redacted] https://[credentials]@h.example/"));
}

TEST(Redactor, PersonalRules)
{
    Redactor redactor;
    // A path under /Volumes or /home may contain spaces, so it runs on to a colon or a line break:
    // "/Volumes/My Drive/Day 2: failed" keeps just ": failed".
    expectAll(redactor,
              {
                  {"see https://files.example.org/a?b=1 now", "see https://[server] now"},
                  {"see https://www.vantrel.app/help", "see https://www.vantrel.app/help"},
                  {"mail bob.smith@example.co.uk", "mail [email]"},
                  {"named \u201CMy Show\u201D and \u2018Cam\u2019",
                   "named \u201C[name]\u201D and \u2018[name]\u2019"},
                  {"mac 00:1A:2b:3C:4d:5E", "mac [mac]"},
                  {"in /Users/bob", "in [path][user]"},
                  {"at /Volumes/My Drive/Day 2: failed", "at [path]: failed"},
                  {"at /home/bob/My Clips\nnext", "at [path]\nnext"},
                  {"host nas-1.local and NAS.STUDIO", "host [local host] and NAS.STUDIO"},
                  {"host nas.studio and support.blackmagicdesign.com",
                   "host [host] and support.blackmagicdesign.com"},
                  {"clip: My Big Day A001.mov saved", "clip: [media file] saved"},
                  {"file /srv2/a/b.txt", "file [path]"},
              });
}

// A URL of the configured analytics services or the mail service keeps its path, but its host
// name, like any other, stays only when it is ours or a device maker's.
TEST(Redactor, ServiceUrlsStayWhileOnlyOurHostNamesDo)
{
    // Entries may be bare host names or whole URLs. The mail service is not among them, yet its
    // case below keeps its path too.
    const Redactor::AllowedDomains domains = Redactor::allowedDomains({
        QStringLiteral("vantrel.app"),
        QStringLiteral("https://reports.vantrel.app"),
        QStringLiteral("https://eu.events.example.com"),
        QStringLiteral("https://stats.example.net"),
    });
    const QList<Redactor::Rule> rules = Redactor::personalRules(domains);
    // Applies the rules in list order, each to the output of the one before, without own values or
    // address numbering.
    const auto personal = [&rules](const char *text) {
        QString out = QString::fromUtf8(text);
        for (const Redactor::Rule &rule : rules)
            out = Redactor::apply(rule, out);
        return out.toStdString();
    };
    // A configured host has to match in full: "eu.events.example.com" keeps "/batch/" behind
    // "[host]", but its parent "events.example.com" is a stranger and loses everything after the
    // scheme.
    const Case cases[] = {
        {"to https://eu.events.example.com/batch/ ok", "to https://[host]/batch/ ok"},
        {"to https://stats.example.net/api/send ok", "to https://[host]/api/send ok"},
        {"to https://api.resend.com/emails ok", "to https://[host]/emails ok"},
        {"to https://reports.vantrel.app/v1 ok", "to https://reports.vantrel.app/v1 ok"},
        {"to https://events.example.com/batch/ ok", "to https://[server] ok"},
        {"host eu.events.example.com", "host [host]"},
        {"host api.resend.com", "host [host]"},
        {"host reports.vantrel.app", "host reports.vantrel.app"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(personal(c.in), c.out) << c.in;
}

TEST(Redactor, AddressesAreNumberedAcrossCallsByKind)
{
    Redactor redactor;
    EXPECT_EQ(redactor.redact(QStringLiteral("10.0.0.5 10.0.0.5 192.168.1.1")),
              QStringLiteral("address 1 (private) address 1 (private) address 2 (private)"));
    EXPECT_EQ(redactor.redact(QStringLiteral("192.168.1.1 203.0.113.7")),
              QStringLiteral("address 2 (private) address 3 (public)"));
    // Five number groups, a group above 255 and a time of day are not addresses, so they stay and
    // use up no number.
    EXPECT_EQ(redactor.redact(QStringLiteral("1.2.3.4.5 999.10.10.10 at 12:30:45")),
              QStringLiteral("1.2.3.4.5 999.10.10.10 at 12:30:45"));
    // The number belongs to the address as written, so "fe80::1" and "FE80::1" get 4 and 5. Six
    // pairs of hex digits are taken as a MAC and not as IPv6.
    EXPECT_EQ(redactor.redact(QStringLiteral("fe80::1 FE80::1 :: 00:11:22:33:44:55")),
              QStringLiteral("address 4 (link-local) address 5 (link-local) address 6 (public) [mac]"));

    // The pairs sit on both sides of a range's edge: 172.31 is the last private block and 172.32
    // is public, and the carrier range runs from 100.64 to 100.127. "1.2.3" doesn't parse and
    // gives "unknown".
    const std::pair<const char *, const char *> kinds[] = {
        {"127.0.0.1", "loopback"}, {"169.254.3.4", "link-local"}, {"172.31.0.1", "private"},
        {"172.32.0.1", "public"},  {"100.64.0.1", "carrier"},     {"100.127.255.1", "carrier"},
        {"100.128.0.1", "public"}, {"::1", "loopback"},           {"FE80::1", "link-local"},
        {"fd12::3", "private"},    {"2001:db8::1", "public"},     {"1.2.3", "unknown"},
    };
    for (const auto &[address, kind] : kinds)
        EXPECT_EQ(Redactor::addressKind(QString::fromLatin1(address)), QLatin1String(kind)) << address;
    EXPECT_TRUE(Redactor::isAddress(QStringLiteral("::"), AF_INET6));
    EXPECT_FALSE(Redactor::isAddress(QStringLiteral("999.1.1.1"), AF_INET));
}

TEST(Redactor, NumberingIsSharedSafelyAcrossThreads)
{
    Redactor redactor;
    QStringList texts;
    // i % 16 gives 16 different addresses in four texts each, so several threads can meet the same
    // new address at once.
    for (int i = 0; i < 64; ++i)
        texts.append(QStringLiteral("10.0.%1.1 and 10.0.%1.1").arg(i % 16));
    const QStringList out =
        QtConcurrent::blockingMapped(texts, [&redactor](const QString &t) { return redactor.redact(t); });
    // Which address gets which number depends on thread timing, so no label is tied to a text.
    // Instead both halves of a line must agree, and there must be 16 labels with 16 among them,
    // which shows that no address took two numbers.
    QSet<QString> labels;
    for (const QString &line : out) {
        const QStringList halves = line.split(QStringLiteral(" and "));
        ASSERT_EQ(halves.size(), 2);
        EXPECT_EQ(halves[0], halves[1]);
        labels.insert(halves[0]);
    }
    EXPECT_EQ(labels.size(), 16);
    EXPECT_TRUE(labels.contains(QStringLiteral("address 16 (private)")));
}

TEST(Redactor, ALongTextGivesWhatItGivesWhole)
{
    // A value with a line break makes the redactor read the text whole; one without it reads a
    // long text in blocks of lines. Both must give the same text.
    const Redactor::Secrets blocks{{QStringLiteral("edit-bay-3")},
                                   {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")},
                                    {QStringLiteral("Deck"), QStringLiteral("Device 2 (HyperDeck)")}}};
    Redactor::Secrets whole = blocks;
    // This value never occurs in the text; its line break alone switches the redactor to reading
    // the text whole.
    whole.exact.append(QStringLiteral("never\nwritten"));
    QString text;
    // Each third line says "studio ab", which must not match "Studio A", and "Decks" must not
    // match "Deck". Repeating lines one to five times varies where blocks can end.
    for (int i = 0; text.size() < 40'000; ++i)
        text += QStringLiteral("line %1: studio a%2 took Deck on STUDIO A from edit-bay-3; Decks stay\n")
                    .arg(i)
                    .arg(i % 3 == 0 ? QStringLiteral("b") : QString())
                    .repeated(1 + i % 5);
    EXPECT_EQ(Redactor(blocks).redact(text), Redactor(whole).redact(text));
    // Guards against both ways agreeing on a wrong result, such as a text left as it was.
    EXPECT_TRUE(Redactor(blocks).redact(text).contains(u"on Device 1 (ATEM) from [redacted];"));
}

// A long run without spaces in front no longer makes a rule give up on the rest of the text.
TEST(Redactor, ALongRunLeavesNothingAfterItUnredacted)
{
    // Each run is long for a different kind of rule: dotted hosts, hyphenated names, mail
    // addresses and URL schemes. At 70,000 repeats they come to 140,000 characters, and 420,000
    // for the last.
    for (const QString &run :
         {QStringLiteral("a."), QStringLiteral("a-"), QStringLiteral("a@"), QStringLiteral("x-y://")}) {
        const QString text =
            run.repeated(70'000) + QStringLiteral(" then cam.studio.lan, ops@edit.lan and smb://nas/x");
        const QString out = Redactor().redact(text);
        // Compares the end alone, since the rules may also change the run itself, and prints just
        // the last 80 characters on failure.
        EXPECT_TRUE(out.endsWith(QStringLiteral(" then [host], [email] and smb://[server]")))
            << qPrintable(out.right(80));
    }
}
