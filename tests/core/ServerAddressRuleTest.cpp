#include "LogPrinters.h"
#include "core/ServerPassword.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <map>
#include <random>

// Addresses built from the pieces an operator types, with a typo or two, each held to the rule the
// password lifter keeps: an address is accepted only where every URL reader that reads it names
// the same server, and nothing of a typed password outlives the lift, whichever way it went.
namespace {

// Every password below holds "S3c" or "9871", and nothing else does, so a kept text that holds
// either keeps a piece of a password.
const QStringList passwordMarks{QStringLiteral("S3c"), QStringLiteral("9871")};

const QStringList schemes{"smb://",        "ftp://", "davs://", "nfs://",  "//",      "",      "smb:/",
                          "x-new+v1.2://", "://",    ":://",    "sm[b://", "smb ://", "SMB://"};
const QStringList users{"", "op", "op@example.com", "CORP\\op", "op%40home", "a%2Fb", "o p"};
// What the user typed between the user and the password: a colon, or something read as one.
const QStringList colons{":", ":", ":", "%3A", "\u2236", "\uA789", "\uFF1A"};
const QStringList passwords{"S3cret",   "S3c/ret",   "S3c?ret", "S3c#ret",   "S3c@ret",   "S3c:ret",
                            "S3c\\ret", "S3c[ret",   "S3c]ret", "9871/5678", "9871#5678", "9871?56",
                            "9871",     "S3c%40ret", "S3c ret", "S3c%3Aret", "",          "9871:1"};
const QStringList ats{"@", "@", "@", "\uFF20"};
const QStringList servers{"nas",  "10.0.0.5",          "[fd00::5]",   "",     "nas]",
                          "[nas", "caf\u00E9.example", "example.com", "NAS-2"};
const QStringList ports{"", "", ":", ":445", ":x", ":99999"};
const QStringList paths{"",       "/share", "/share/Day 1", "\\share",     "/media@cam/clips",
                        "/a:b@c", "?q=a@b", "#frag@x",      "/media@2024", "\\media\\clips@2"};
// What a typo may add: a separator of any kind.
const QString typed = QStringLiteral(":@/?#[]\\%");
constexpr QStringView separators = u":@/?#[]\\";

struct Generator {
    std::mt19937 random{20240601};

    const QString &pick(const QStringList &from) { return from[int(random() % from.size())]; }

    QString typo(QString text)
    {
        if (text.isEmpty())
            return text;
        const qsizetype at = qsizetype(random() % text.size());
        switch (random() % 3) {
        case 0:
            return text.insert(at, typed[int(random() % typed.size())]);
        case 1:
            return text.remove(at, 1);
        default:
            return text.replace(at, 1, typed[int(random() % typed.size())]);
        }
    }

    // An address, and where its server part begins: after the scheme, which typos leave alone.
    std::pair<QString, qsizetype> next()
    {
        const QString &scheme = pick(schemes);
        const QString &user = pick(users);
        const bool password = random() % 4 != 0;
        QString text = user;
        if (password)
            text += pick(colons) + pick(passwords);
        if (!user.isEmpty() || password)
            text += pick(ats);
        text += pick(servers) + pick(ports) + pick(paths);
        const unsigned typos = random() % 3;
        for (unsigned i = 0; i < typos; ++i)
            text = typo(text);
        return {scheme + text, scheme.size()};
    }
};

struct Server {
    QString user;
    QString host;
    std::optional<int> port;
};

QString bare(const QString &host)
{
    return host.startsWith(u'[') && host.endsWith(u']') ? host.mid(1, host.size() - 2) : host;
}

bool sameHost(const QString &a, const QString &b)
{
    const QHostAddress first(bare(a));
    const QHostAddress second(bare(b));
    if (!first.isNull() || !second.isNull())
        return first == second;
    return QUrl::toAce(a).toLower() == QUrl::toAce(b).toLower();
}

// Each "%" and two hex digits as the byte they stand for; any other "%" as itself.
QString decoded(const QString &typed)
{
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    QByteArray out = typed.toUtf8();
    for (qsizetype at = out.size() - 3; at >= 0; --at) {
        if (escape.match(QString::fromLatin1(out.mid(at, 3))).hasMatch())
            out.replace(at, 3, QByteArray::fromHex(out.mid(at + 1, 2)));
    }
    return QString::fromUtf8(out);
}

// The server part as the lifter reads it: its user, the host after the user's "@", the port.
std::optional<Server> ownReading(const QString &address)
{
    const auto part = ServerPassword::serverPart(address);
    if (!part || part->end == part->start)
        return std::nullopt;
    const QString server = address.mid(part->start, part->end - part->start);
    const qsizetype at = server.lastIndexOf(u'@');
    const QString hostPort = server.mid(at + 1).trimmed();
    const qsizetype colon = hostPort.startsWith(u'[') ? hostPort.indexOf(u"]:") + 1 : hostPort.indexOf(u':');
    Server read{decoded(ServerPassword::user(address)), colon <= 0 ? hostPort : hostPort.left(colon),
                std::nullopt};
    if (colon > 0 && colon + 1 < hostPort.size())
        read.port = hostPort.mid(colon + 1).toInt();
    return read;
}

// The address as it is handed to a URL reader: with the share's scheme where none is typed.
QString asUrl(const QString &address)
{
    if (!ServerPassword::scheme(address).isEmpty())
        return address;
    return QStringLiteral("smb://") + (address.startsWith(u"//") ? address.mid(2) : address);
}

std::optional<Server> qtReading(const QString &url)
{
    const QUrl read(url);
    if (!read.isValid() || read.host().isEmpty())
        return std::nullopt;
    return Server{read.userName(QUrl::FullyDecoded), read.host(),
                  read.port() < 0 ? std::nullopt : std::optional<int>(read.port())};
}

std::optional<Server> curlReading(const QString &url)
{
    CURLU *handle = curl_url();
    std::optional<Server> read;
    char *host = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, url.toUtf8().constData(), CURLU_NON_SUPPORT_SCHEME) ==
            CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &host, CURLU_URLDECODE) == CURLUE_OK && *host) {
        read = Server{QString(), QString::fromUtf8(host), std::nullopt};
        char *text = nullptr;
        if (curl_url_get(handle, CURLUPART_USER, &text, CURLU_URLDECODE) == CURLUE_OK)
            read->user = QString::fromUtf8(text);
        curl_free(text);
        text = nullptr;
        if (curl_url_get(handle, CURLUPART_PORT, &text, 0) == CURLUE_OK)
            read->port = QByteArray(text).toInt();
        curl_free(text);
    }
    curl_free(host);
    curl_url_cleanup(handle);
    return read;
}

// A host as a server can have one: a name or an IPv4 address, without a separator, or a bracketed
// IPv6 address.
bool isHost(const QString &host)
{
    if (host.startsWith(u'['))
        return host.endsWith(u']') &&
            QHostAddress(bare(host).section(u'%', 0, 0)).protocol() == QAbstractSocket::IPv6Protocol;
    return !host.isEmpty() && std::ranges::none_of(host, [](QChar c) { return separators.contains(c); });
}

// Whether the text holds a piece of a password where a reader may take it for one: after a ":",
// or what some reader reads as one, in the server part as URL readers end it, and before an "@".
bool keepsPassword(const QString &text, qsizetype start)
{
    for (const QString &piece : passwordMarks) {
        const qsizetype at = text.indexOf(piece, start);
        const auto isAt = [](QChar c) { return ats.contains(QString(c)) || c == u'\uFE6B'; };
        if (at < 0 || std::ranges::none_of(text.sliced(at), isAt))
            continue;
        for (qsizetype i = start; i < at && !QStringView(u"/?#").contains(text[i]); ++i) {
            if (colons.contains(text.mid(i, 1)) || colons.contains(text.mid(i, 3), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// What breaks the rule for one address, or nothing.
QString broken(const QString &address, qsizetype start)
{
    const ServerPassword::Lifted once = ServerPassword::lift(address);
    const ServerPassword::Lifted twice = ServerPassword::lift(once.text);
    if (twice.text != once.text || twice.reading != once.reading || twice.password)
        return QStringLiteral("lifting twice differs from lifting once");
    // A path on this computer carries no password.
    const bool local = start == 0 && (address.startsWith(u'/') || address.startsWith(u'~'));
    if (!local && keepsPassword(once.text, start))
        return QStringLiteral("a password is kept in clear");
    if (!once.readable())
        return {};
    const QString visible = ServerPassword::trimmed(address);
    const std::optional<Server> own = ownReading(visible);
    if (!own)
        return {};
    if (!isHost(own->host))
        return QStringLiteral("the server part names no host");
    // A scheme typed before the server is read as one: the server part begins after it.
    qsizetype after = start;
    while (start > 0 && after < address.size() && address[after] == u'/')
        ++after;
    if (start > 0 && ServerPassword::serverPart(address)->start != after)
        return QStringLiteral("the server part begins elsewhere than after its scheme");
    for (const auto &other : {qtReading(asUrl(visible)), curlReading(asUrl(visible))}) {
        if (other &&
            (!sameHost(other->host, own->host) || other->port != own->port || other->user != own->user))
            return QStringLiteral("a URL reader names another server");
    }
    return {};
}

} // namespace

TEST(ServerAddressRule, EveryGeneratedAddressIsReadAlikeOrRefusedWithNothingOfItsPasswordKept)
{
    Generator generator;
    std::map<QString, QStringList> found;
    for (int i = 0; i < 20000; ++i) {
        const auto [address, start] = generator.next();
        if (const QString fault = broken(address, start); !fault.isEmpty())
            found[fault].append(address);
    }
    for (const auto &[fault, addresses] : found)
        ADD_FAILURE() << addresses.size() << " addresses: " << qPrintable(fault) << ", as in\n  "
                      << qPrintable(addresses.mid(0, 8).join(QStringLiteral("\n  ")));
}

// The forms that a table of cases let through, each with what now becomes of it.
TEST(ServerAddressRule, FormsThatReadAnotherServerOrKeepAPassword)
{
    using ServerPassword::Reading;
    const std::pair<QString, Reading> refused[] = {
        {"smb://[op:S3cret@nas]/share", Reading::bracket},
        {"smb://op:1234/5678@nas]/share", Reading::bracket},
        {"smb://op:1234/5678@[nas/share", Reading::bracket},
        {"smb://op:1234#5678@nas:x/media@cam/clips", Reading::twoWays},
        {":://op:S3cret@nas/share", Reading::notScheme},
        {"//op@/share", Reading::noServer},
        {"nfs://:", Reading::noServer},
        {"ftp://op:@example.com:1234#5678@[op:99999\\share", Reading::bracket},
    };
    for (const auto &[address, reading] : refused) {
        EXPECT_EQ(ServerPassword::lift(address).reading, reading) << qPrintable(address);
        EXPECT_TRUE(ServerPassword::refusal(address)) << qPrintable(address);
        EXPECT_EQ(broken(address, address.indexOf(u"//") + 2), QString()) << qPrintable(address);
    }
    // A Windows path after a bracketed address reads as it does after a name, and what is kept
    // once the password is lifted is accepted as it was typed.
    const ServerPassword::Lifted lifted =
        ServerPassword::lift(QStringLiteral("smb://op:S3c?ret@[fd00::5]\\share"));
    EXPECT_EQ(lifted.reading, Reading::one);
    EXPECT_EQ(lifted.password, QStringLiteral("S3c?ret"));
    EXPECT_EQ(lifted.text, QStringLiteral("smb://op@[fd00::5]\\share"));
    EXPECT_FALSE(ServerPassword::refusal(lifted.text));
    EXPECT_FALSE(ServerPassword::refusal(QStringLiteral("smb://[fd00::5]\\share")));
    EXPECT_FALSE(ServerPassword::refusal(QStringLiteral("smb://nas\\share")));
    // The sentence names what some programs read as a ":".
    EXPECT_TRUE(ServerPassword::refusal(QStringLiteral("smb://op%3AS3cret@nas/share"))
                    ->contains(QStringLiteral("\"%3A\", which some programs read as \":\"")));
    EXPECT_TRUE(ServerPassword::refusal(QStringLiteral("smb://op\u2236S3cret@nas/share"))
                    ->contains(QStringLiteral("\"\u2236\", which some programs read as \":\"")));
}
