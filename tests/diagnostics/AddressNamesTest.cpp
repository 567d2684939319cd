#include "diagnostics/AddressNames.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QStringList allowed = {QStringLiteral("aja.com"), QStringLiteral("example.org")};
const QStringList endings = {QStringLiteral("com"), QStringLiteral("co"), QStringLiteral("lan"),
                             QStringLiteral("studio")};

// The patterns the one-pass readings stand for, applied as the pattern engine applies them.
QRegularExpression compiled(const QString &pattern, QRegularExpression::PatternOptions options)
{
    QRegularExpression expression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

QString urlsByPattern(const QString &text)
{
    static const QRegularExpression pattern = compiled(
        QStringLiteral("\\b([a-z][a-z0-9+.-]*)://(?!(?:[a-z0-9-]+\\.)*(?:aja\\.com|example\\.org)\\b)"
                       "[^\\s\"'<>]+"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(pattern, QStringLiteral("\\1://[server]"));
}

QString mailByPattern(const QString &text)
{
    static const QRegularExpression pattern = compiled(
        QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}"), QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(pattern, QStringLiteral("[email]"));
}

QString hostsByPattern(const QString &text)
{
    static const QRegularExpression pattern =
        compiled(QStringLiteral("\\b(?!(?:[a-z0-9-]+\\.)*(?:aja\\.com|example\\.org)\\b)"
                                "(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+(?:com|co|lan|studio)\\b"),
                 {});
    return QString(text).replace(pattern, QStringLiteral("[host]"));
}

QString urls(const QString &text)
{
    return AddressNames::hideUrls(text, allowed);
}

QString hosts(const QString &text)
{
    return AddressNames::hideHostNames(text, allowed, endings);
}

} // namespace

TEST(AddressNames, ReadAsTheirPatternsDo)
{
    const QStringList samples = {
        "see http://cam-3.lan/x and HTTPS://Op@Nas.studio:8080/a?b=c \"ftp://x\"",
        "x.http://foo --ftp://bar a_b://c é-smb://d http://aja.com/x http://www.aja.com/y "
        "http://aja.company/z",
        "mail ops@studio.lan, A.B+c@Mail.Example.COM; x@y.z a@b.com.x@y.co @@a@@b.cd",
        "cam-3.lan edit.bay.studio nas.com-x a.b.co_x -x.co ab-.cd.com x.aja.com y.aja.company Cam.lan",
        "www.example.org.com a.b.c.d.e.co é.com 1.2.3.co aaaa.co.uk",
        QString(64, u'a') + QStringLiteral(".com ") + QString(63, u'b') + QStringLiteral(".com"),
        // Where one address ends inside the run of the next, the next starts where the first ended.
        "x@y.com.z@w.org ops@studio.co-admin@nas7.studio.lan a@b.co.x@y.co.uk",
    };
    for (const QString &text : samples) {
        EXPECT_EQ(urls(text), urlsByPattern(text)) << qPrintable(text);
        EXPECT_EQ(AddressNames::hideMailAddresses(text), mailByPattern(text)) << qPrintable(text);
        EXPECT_EQ(hosts(text), hostsByPattern(text)) << qPrintable(text);
    }
    EXPECT_EQ(AddressNames::hideMailAddresses(QStringLiteral("x@y.com.z@w.org")),
              QStringLiteral("[email][email]"));
    EXPECT_EQ(AddressNames::hideMailAddresses(QStringLiteral("ops@studio.co-admin@nas7.studio.lan")),
              QStringLiteral("[email][email]"));
    // Short texts from the characters that matter, tens of thousands of them.
    const QString alphabet = QStringLiteral("aAcomlnj.-_:/@ +%\"\u00E9\u212A");
    QRandomGenerator random(7);
    for (int round = 0; round < 30'000; ++round) {
        QString text;
        const int length = random.bounded(1, 24);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        ASSERT_EQ(urls(text), urlsByPattern(text)) << qPrintable(text);
        ASSERT_EQ(AddressNames::hideMailAddresses(text), mailByPattern(text)) << qPrintable(text);
        ASSERT_EQ(hosts(text), hostsByPattern(text)) << qPrintable(text);
    }
}

// Runs the patterns made quadratic, and past some 64 K characters gave up on: each is read to
// its end, so nothing in a long text is left as it was.
TEST(AddressNames, LongRunsAreReadToTheirEnd)
{
    const QString dots = QStringLiteral("a.").repeated(100'000);
    EXPECT_EQ(hosts(dots + QStringLiteral("com")), QStringLiteral("[host]"));
    EXPECT_EQ(hosts(dots + QStringLiteral("xyz")), dots + QStringLiteral("xyz")) << "no ending names no host";
    EXPECT_EQ(hosts(QStringLiteral("a.").repeated(40'000) + QStringLiteral("co rest")),
              QStringLiteral("[host] rest"));
    EXPECT_EQ(hosts(QStringLiteral("x.").repeated(90'000) + QStringLiteral("aja.com nas.lan")),
              QStringLiteral("x.").repeated(90'000) + QStringLiteral("aja.com [host]"));
    const QString dashes = QStringLiteral("a-").repeated(100'000);
    EXPECT_EQ(urls(dashes + QStringLiteral("smb://nas/share more")),
              dashes + QStringLiteral("smb://[server] more"));
    EXPECT_EQ(urls(QStringLiteral("-a").repeated(100'000) + QStringLiteral("://nas")),
              QStringLiteral("-") + QStringLiteral("a-").repeated(99'999) + QStringLiteral("a://[server]"));
    EXPECT_EQ(AddressNames::hideMailAddresses(dashes + QStringLiteral("@studio.lan")),
              QStringLiteral("[email]"));
    EXPECT_EQ(
        AddressNames::hideMailAddresses(QStringLiteral("a@").repeated(50'000) + QStringLiteral("b.lan")),
        QStringLiteral("a@").repeated(49'999) + QStringLiteral("[email]"));
}
