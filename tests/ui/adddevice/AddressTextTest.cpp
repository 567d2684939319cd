// The address field's rules and the type search.
#include "ui/adddevice/AddressText.h"

#include <gtest/gtest.h>

namespace {

// The char16_t literals let the tables hold digits from other scripts, and fromUtf16 without a
// length reads up to the terminating zero.
QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(AddressText, ParsesHostsPortsAndLinks)
{
    struct Case {
        const char16_t *text;
        const char16_t *host;
        // Empty where no port is split off, so a parser that filled in a default would fail the
        // row.
        std::optional<int> port;
    };
    // A port is split off only if the text after a single colon reads as 1 to 65535. Otherwise the
    // colon stays in the host: router-1:65535 gives router-1 and 65535, while router-1:65536 comes
    // back whole. The path is cut before the port is looked for, so the 99 in router-1/path:99 is
    // never a port. Texts with several colons, such as fe80::1, are left as they are.
    const Case cases[] = {
        {u"", u"", {}},
        {u"   ", u"", {}},
        {u"10.0.0.5", u"10.0.0.5", {}},
        {u"10.0.0.5:9990", u"10.0.0.5", 9990},
        {u"  http://10.0.0.5:9990/index.html \n", u"10.0.0.5", 9990},
        {u"HTTPS://router-1:443/x", u"router-1", 443},
        {u"tcp://router-1:23", u"router-1", 23},
        {u"http://https://router-1", u"router-1", {}},
        {u"http://", u"", {}},
        {u"router-1/path:99", u"router-1", {}},
        {u"router-1:", u"router-1:", {}},
        {u"router-1:0", u"router-1:0", {}},
        {u"router-1:65536", u"router-1:65536", {}},
        {u"router-1:65535", u"router-1", 65535},
        {u"router-1:080", u"router-1", 80},
        {u"router-1:+80", u"router-1", 80},
        {u"router-1:-80", u"router-1:-80", {}},
        {u"router-1: 80", u"router-1: 80", {}},
        {u"router-1 :80", u"router-1", 80},
        {u":80", u"", 80},
        {u"[::1]:9990", u"[::1]:9990", {}},
        {u"fe80::1", u"fe80::1", {}},
        {u"10.0.0.5.", u"10.0.0.5.", {}},
        {u"router-1:٨٠", u"router-1:٨٠", {}},
    };
    // The rows share two expectations, so the typed text is printed to tell which row failed.
    for (const Case &c : cases) {
        const AddressText::Parsed parsed = AddressText::parse(q(c.text));
        EXPECT_EQ(parsed.host, q(c.host)) << q(c.text).toStdString();
        EXPECT_EQ(parsed.port, c.port) << q(c.text).toStdString();
    }
}

TEST(AddressText, TellsCompleteIPv4AndUsableHosts)
{
    for (const char16_t *text :
         {u"10.0.0.5", u" 10.0.0.5\t", u"0.0.0.0", u"255.255.255.255", u"010.000.000.001"})
        EXPECT_TRUE(AddressText::isCompleteIPv4(q(text))) << q(text).toStdString();
    // Each group takes one to three ASCII digits: 256 fails on its value, 0255 on its length. A
    // trailing newline fails, where the trailing tab above passes.
    for (const char16_t *text : {u"", u"10.0.0", u"10.0.0.5.5", u"10.0.0.5.", u"10..0.5", u"256.0.0.1",
                                 u"0255.0.0.1", u"+10.0.0.5", u"10.0.0.5\n", u"١٠.٠.٠.٥"})
        EXPECT_FALSE(AddressText::isCompleteIPv4(q(text))) << q(text).toStdString();

    for (const char16_t *text : {u"router-1", u"studio hub", u"::1", u"10.0.0.5", u"10.0.0.5:9990"})
        EXPECT_TRUE(AddressText::isUsableHost(q(text))) << q(text).toStdString();
    // Text that looks like an unfinished or out-of-range IPv4 address is refused, so a half-typed
    // 10.0.0 is not taken for a host name, though names with spaces pass above.
    for (const char16_t *text : {u"", u"   ", u"10.0.0", u"10.0.0.5.", u"999.1.1.1", u"1.2.3."})
        EXPECT_FALSE(AddressText::isUsableHost(q(text))) << q(text).toStdString();
}

TEST(AddDeviceSearch, MatchesNamesThenTermsBothWays)
{
    // A blank search hides no type. Going through allCases holds a newly added vendor to the same
    // rule.
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        EXPECT_TRUE(AddDeviceSearch::matches(vendor, QString()));
        EXPECT_TRUE(AddDeviceSearch::matches(vendor, QStringLiteral(" \t ")));
    }
    EXPECT_TRUE(AddDeviceSearch::matches(RouterVendor::blackmagicVideohub, QStringLiteral("VIDEOhub")));
    EXPECT_TRUE(
        AddDeviceSearch::matches(RouterVendor::blackmagicVideohub, QStringLiteral("12G Smart Videohub")));
    // Here the query is longer than the search term, so the match has to come from a term found
    // inside the query. One query may match several vendors.
    EXPECT_TRUE(AddDeviceSearch::matches(RouterVendor::extronXTP, QStringLiteral("xtp matrix 16x16")));
    EXPECT_TRUE(AddDeviceSearch::matches(RouterVendor::lightware, QStringLiteral("xtp matrix 16x16")));
    EXPECT_TRUE(AddDeviceSearch::matches(RouterVendor::canonController, QStringLiteral("xc")));
    EXPECT_FALSE(AddDeviceSearch::matches(RouterVendor::canonController, QStringLiteral("XC-1")))
        << "a term of two letters is never looked for inside the query";
    EXPECT_FALSE(AddDeviceSearch::matches(RouterVendor::blackmagicVideohub, QStringLiteral("vidéohub")))
        << "diacritics count";
    EXPECT_FALSE(AddDeviceSearch::matches(RouterVendor::deckGroup, QStringLiteral("Blackmagic")));
}
