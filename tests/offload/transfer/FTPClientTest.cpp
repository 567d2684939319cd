/*
 * Checks the FTP client on three levels: its parsers on plain text, conversations with vsftpd, and
 * conversations with servers that answer oddly or far too much. A conversation runs from connect
 * through login to commands, while a transfer has a data socket of its own that the test reads or
 * writes directly. Calling finish() afterwards takes the transfer's closing reply from the control
 * connection, which keeps the next command matched with its own answer. Many checks compare the
 * kind of failure as well as its text, since a server's refusal and a broken conversation are told
 * apart.
 */
#include "offload/transfer/FTPClient.h"

#include "FtpPeers.h"
#include "HostileDeck.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Failure = FTPClient::Failure;

// Gives null only when connecting fails. ASSERT macros need a function returning void, so failures
// are recorded with EXPECT and callers check the pointer themselves.
std::unique_ptr<FTPClient> loggedIn(const FtpPeer &peer, const QString &user = {},
                                    const QString &password = {})
{
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), peer.port(), 5);
    EXPECT_TRUE(client) << (client ? "" : qPrintable(client.error().text()));
    if (!client)
        return nullptr;
    // A refused login marks the test as failed, but the connected client is still handed back.
    auto login = (*client)->login(user, password);
    EXPECT_TRUE(login) << (login ? "" : qPrintable(login.error().text()));
    return std::move(*client);
}

// Every entry of a folder's listing, read an entry at a time.
FTPClient::Result<std::vector<FTPClient::Entry>> entriesOf(FTPClient &client, const QString &path)
{
    std::vector<FTPClient::Entry> entries;
    // Returning true asks for the next entry, so the whole listing is gathered.
    auto listed = client.eachEntry(path, [&](const FTPClient::Entry &entry) {
        entries.push_back(entry);
        return true;
    });
    // Entries read before a failure are dropped, so a partial listing cannot pass for a full one.
    if (!listed)
        return std::unexpected(listed.error());
    return entries;
}

// The entries a listing of these bytes gives, read from a server an entry at a time.
std::vector<FTPClient::Entry> listedFrom(const QByteArray &bytes)
{
    // A server of its own for each call, living until the listing has been read.
    HostileDeck server;
    server.listing = [bytes](const QString &, const HostileDeck::Send &send) { send(bytes); };
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), server.port(), 5);
    if (!client || !(*client)->login({}, {}))
        return {};
    // A failed listing gives an empty vector, as a failed connection does above; callers notice it
    // by the number of entries.
    return entriesOf(**client, QStringLiteral("/")).value_or(std::vector<FTPClient::Entry>());
}

// Reads until the sender closes, as the end of the data connection marks the end of an FTP
// transfer. An error ends the loop too, so callers compare the bytes to notice a short read.
QByteArray readAll(int socket)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return bytes;
        bytes.append(buffer, got);
    }
}

// Each test gets a server of its own, and a server that does not start fails the test before its
// body runs.
class FTPClientOnVsftpd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer_.startVsftpd()) << qPrintable(peer_.failure()); }
    FtpPeer peer_;
};

// Same arrangement with the peer that gives faulty answers.
class FTPClientOnFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer_.startFaults()) << qPrintable(peer_.failure()); }
    FtpPeer peer_;
};

} // namespace

TEST(FTPClientLines, ListingLinesTable)
{
    struct Case {
        const char *line;
        // Empty means that the line is skipped, not that parsing fails.
        std::optional<FTPClient::Entry> entry;
    };
    // One space after the time ends the fixed fields, so a second one belongs to the name: "12:00
    // two spaces" gives " two spaces". The twenty-digit size does not fit in 64 bits and drops the
    // line instead of wrapping round. Links, dot entries, ._ names, empty names and names with a
    // slash give no entry either.
    const Case cases[] = {
        {"-rw-r--r--   1 user   group   1048576 Jan 01 12:00 A001 take 2.mov",
         FTPClient::Entry{QStringLiteral("A001 take 2.mov"), 1048576, false}},
        {"drwxr-xr-x 2 0 0 4096 Dec 16 21:13 clips", FTPClient::Entry{QStringLiteral("clips"), 4096, true}},
        {"-rw-r--r-- 1 u g 5 Jan 01 12:00  two spaces",
         FTPClient::Entry{QStringLiteral(" two spaces"), 5, false}},
        {"total 12", std::nullopt},
        {"lrwxrwxrwx 1 u g 9 Jan 01 12:00 link -> A001.mov", std::nullopt},
        {"-rw-r--r-- 1 u g 5 Jan 01", std::nullopt},
        {"-rw-r--r-- 1 u g five Jan 01 12:00 x.mov", std::nullopt},
        {"-rw-r--r-- 1 u g 99999999999999999999 Jan 01 12:00 x.mov", std::nullopt},
        {"drwxr-xr-x 1 u g 0 Jan 01 12:00 .", std::nullopt},
        {"drwxr-xr-x 1 u g 0 Jan 01 12:00 ..", std::nullopt},
        {"-rw-r--r-- 1 u g 3 Jan 01 12:00 ._A001.mov", std::nullopt},
        {"-rw-r--r-- 1 u g 3 Jan 01 12:00 ", std::nullopt},
        {"-rw-r--r-- 1 u g 3 Jan 01 12:00 a/b", std::nullopt},
        {"", std::nullopt},
    };
    // Streaming the line names the failing row of the table.
    for (const Case &c : cases)
        EXPECT_EQ(FTPClient::parseListLine(QString::fromUtf8(c.line)), c.entry) << c.line;
    // CR LF, a lone CR and a lone LF each end a line here. The total line and the blank one give
    // nothing, which leaves a and b.
    const auto entries = listedFrom("total 1\r\n-rw-r--r-- 1 u g 1 Jan 01 12:00 a\r"
                                    "-rw-r--r-- 1 u g 2 Jan 01 12:00 b\n\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, QStringLiteral("b"));
    // Read a line at a time, a listing decodes as it would whole: only its first bytes lose a
    // byte-order mark, a wide line break still ends a line, and a broken sequence at a line's end
    // gives the replacement characters it gives in the middle.
    const auto pieces = listedFrom("\xEF\xBB\xBF-rw-r--r-- 1 u g 1 Jan 01 12:00 a\xE2\x80\xA8"
                                   "-rw-r--r-- 1 u g 2 Jan 01 12:00 b\xE2\x80\n"
                                   "\xEF\xBB\xBF-rw-r--r-- 1 u g 3 Jan 01 12:00 c\r");
    // Three lines give two entries: the mark in front of the third is not at the start of the
    // listing, so it stays in the text and the line no longer begins with a file type.
    ASSERT_EQ(pieces.size(), 2u);
    // The three bytes after a are U+2028, the line separator, so they end the line and are not
    // part of the name.
    EXPECT_EQ(pieces[0].name, QStringLiteral("a"));
    // The sequence E2 80 is cut short by the line feed, and each of its two bytes becomes one
    // replacement character.
    EXPECT_EQ(pieces[1].name, QStringLiteral("b\uFFFD\uFFFD"));
}

TEST(FTPClientLines, PassiveRepliesTable)
{
    auto good = FTPClient::parsePassive(QStringLiteral("227 Entering Passive Mode (192,168,1,10,195,80)."));
    ASSERT_TRUE(good);
    // The last two numbers are the high and low byte of the port: 195 * 256 + 80 = 50000.
    EXPECT_EQ(*good, std::pair(QStringLiteral("192.168.1.10"), 50000));
    // Five numbers, a number above 255, and letters. None may yield an address, and the error
    // quotes the whole reply.
    for (const char *reply : {"227 Entering (192,168,1,10,195)", "227 Entering (192,168,1,300,195,80)",
                              "227 Entering (a,b,c,d,e,f,g)"}) {
        const auto bad = FTPClient::parsePassive(QString::fromLatin1(reply));
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error(), Failure::transport(QStringLiteral("Unparseable PASV reply: ") + reply));
    }
    // Without parentheses the reply counts as a refusal by the server, a different kind from the
    // malformed lists above.
    const auto noParens = FTPClient::parsePassive(QStringLiteral("227 Entering 1,2,3,4,5,6"));
    ASSERT_FALSE(noParens);
    EXPECT_EQ(noParens.error().kind, Failure::Kind::refused);
}

// The sentence is chosen by the errno constant, as the numbers behind these names differ between
// platforms. EAGAIN reads as a timeout because that is what a blocking socket with a time limit
// reports when it runs out.
TEST(FTPClientLines, ReasonsBySymbolicError)
{
    const QString what = QStringLiteral("control connection");
    EXPECT_EQ(FTPClient::reason(EAGAIN, what, QStringLiteral("read")),
              QStringLiteral("The control connection timed out mid-read."));
    EXPECT_EQ(FTPClient::reason(EPIPE, what, QStringLiteral("write")),
              QStringLiteral("The control connection was already closed when this app tried to write."));
    EXPECT_EQ(FTPClient::reason(EHOSTUNREACH, what, QStringLiteral("read")),
              QStringLiteral("The network went away mid-read."));
    EXPECT_EQ(FTPClient::reason(ECONNRESET, what, QStringLiteral("read")),
              QStringLiteral("The control connection was closed by the other end mid-read."));
    // EBADF has no sentence of its own, so the general one is used; only its start is compared, as
    // the text after the colon is not fixed here.
    EXPECT_TRUE(FTPClient::reason(EBADF, what, QStringLiteral("read"))
                    .startsWith("The control connection failed mid-read: "));
}

TEST(FTPClientLines, OpeningFailuresAndNotConnected)
{
    // 0 and 65536 lie just outside the valid ports, 1 to 65535, on either side.
    EXPECT_EQ(FTPClient::open(QStringLiteral("127.0.0.1"), 0, 2).error().text(),
              QStringLiteral("0 is not a port number."));
    EXPECT_EQ(FTPClient::open(QStringLiteral("127.0.0.1"), 65536, 2).error().text(),
              QStringLiteral("65536 is not a port number."));
    // Listening and closing again yields a port number that was free a moment ago, so connecting
    // to it finds nobody there.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const int port = closed.serverPort();
    closed.close();
    EXPECT_EQ(FTPClient::open(QStringLiteral("127.0.0.1"), port, 2).error().text(),
              QStringLiteral("127.0.0.1:%1 refused or timed out.").arg(port));
    // The .invalid domain is reserved and does not resolve, whatever network the test runs on.
    EXPECT_EQ(FTPClient::open(QStringLiteral("no-such-host.invalid"), 21, 2).error().text(),
              QStringLiteral("\"no-such-host.invalid\" did not resolve to an address."));
    // A client that was never connected answers with a failure, so callers need not check before
    // each command.
    FTPClient idle;
    EXPECT_EQ(idle.command(QStringLiteral("NOOP")).error(),
              Failure::transport(QStringLiteral("Not connected.")));
}

TEST_F(FTPClientOnVsftpd, ListsSizesRetrievesFromAnOffsetAndStores)
{
    // The letter changes at byte 3000, so a retrieve from that offset must give exactly the 1000
    // b's; an offset that is ignored would bring a's.
    peer_.put(QStringLiteral("/clips/A001 take 2.mov"), QByteArray(3000, 'a') + QByteArray(1000, 'b'));
    auto client = loggedIn(peer_);
    ASSERT_TRUE(client);
    const auto entries = entriesOf(*client, QStringLiteral("/clips"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front(), (FTPClient::Entry{QStringLiteral("A001 take 2.mov"), 4000, false}));
    EXPECT_EQ(*client->size(QStringLiteral("/clips/A001 take 2.mov")), std::optional<qint64>(4000));
    EXPECT_EQ(*client->size(QStringLiteral("/clips/none.mov")), std::nullopt);
    // The path goes out with its spaces unquoted, since in FTP the rest of the line is the
    // argument.
    EXPECT_TRUE(client->command(QStringLiteral("MDTM /clips/A001 take 2.mov"))->startsWith("213 "));

    auto retrieve = client->openRetrieve(QStringLiteral("/clips/A001 take 2.mov"), 3000);
    ASSERT_TRUE(retrieve);
    EXPECT_EQ(readAll((*retrieve)->socket()), QByteArray(1000, 'b'));
    // The data has been read to its end, so finish() finds the closing reply and the connection is
    // ready for the store.
    EXPECT_TRUE((*retrieve)->finish());

    // Two stores to one path, both opened with true, must add up: 6 + 6 = 12 bytes. Had the second
    // replaced the first, the size would be 6.
    for (const QByteArray &part : {QByteArray("first "), QByteArray("second")}) {
        auto store = client->openStore(QStringLiteral("/dest/out.mov"), true);
        ASSERT_TRUE(store) << qPrintable(store.error().text());
        // MSG_NOSIGNAL turns a closed peer into an error result; without it SIGPIPE would end the
        // whole test program.
        ASSERT_EQ(::send((*store)->socket(), part.constData(), part.size(), MSG_NOSIGNAL), part.size());
        EXPECT_TRUE((*store)->finish());
    }
    EXPECT_EQ(*client->size(QStringLiteral("/dest/out.mov")), std::optional<qint64>(12));
    EXPECT_TRUE(client->rename(QStringLiteral("/dest/out.mov"), QStringLiteral("/dest/moved.mov")));
    EXPECT_EQ(client->rename(QStringLiteral("/dest/gone.mov"), QStringLiteral("/dest/x.mov")).error().kind,
              Failure::Kind::refused);
    // After quit() the object still exists but acts like a client that was never connected.
    client->quit();
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(client->command(QStringLiteral("NOOP")).error().text(), QStringLiteral("Not connected."));
}

TEST_F(FTPClientOnVsftpd, AnEarlyClosedReadLeavesItsReplyForQuitToEat)
{
    // Only up to 1024 of these 8 MiB are read, so the transfer is dropped while far from complete.
    peer_.put(QStringLiteral("/big.mov"), QByteArray(8 * 1024 * 1024, 'z'));
    auto client = loggedIn(peer_);
    ASSERT_TRUE(client);
    auto retrieve = client->openRetrieve(QStringLiteral("/big.mov"), 0);
    ASSERT_TRUE(retrieve);
    char some[1024];
    ASSERT_GT(::recv((*retrieve)->socket(), some, sizeof some, 0), 0);
    // Destroys the retrieve without finish(), so nothing here has collected its closing reply.
    retrieve->reset();
    // The aborted transfer's reply is still due; the next conversation starts afresh.
    client->quit();
    EXPECT_TRUE(loggedIn(peer_));
}

TEST_F(FTPClientOnVsftpd, LineBreaksAndNulAreRefusedBeforeSending)
{
    auto client = loggedIn(peer_);
    ASSERT_TRUE(client);
    // A line feed, a carriage return and a NUL. Sent as it stands, the first path would reach the
    // server as two commands, the second being DELE b.
    for (const QString &path : QStringList{QStringLiteral("/a\nDELE b"), QStringLiteral("/a\rb"),
                                           QStringLiteral("/a") + QChar(0)}) {
        EXPECT_EQ(client->size(path).error(),
                  Failure::transport(
                      QStringLiteral("A file name with a line break in it cannot be sent over FTP.")));
    }
    // The plain 200 shows that the connection is still in step after the three refusals: no stray
    // reply is waiting ahead of this one.
    EXPECT_TRUE(client->command(QStringLiteral("NOOP"))->startsWith("200"));
}

TEST_F(FTPClientOnFaults, MultiLineGreetingLoginAndRefusedPassword)
{
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), peer_.port(), 5);
    ASSERT_TRUE(client);
    EXPECT_TRUE((*client)->login(QStringLiteral("op"), QStringLiteral("secret")));
    // The wrong password is tried on a connection of its own, so the earlier login cannot
    // influence the answer.
    auto wrong = FTPClient::connect(QStringLiteral("127.0.0.1"), peer_.port(), 5);
    ASSERT_TRUE(wrong);
    const auto refused = (*wrong)->login(QStringLiteral("op"), QStringLiteral("wrong"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Failure::Kind::refused);
    // The server's code stays at the front of the text, so the operator sees the reply itself.
    EXPECT_TRUE(refused.error().text().startsWith("530")) << qPrintable(refused.error().text());
}

TEST_F(FTPClientOnFaults, DataGoesToTheControlPeerWhateverPasvNames)
{
    peer_.put(QStringLiteral("/a.mov"), "hello");
    auto client = loggedIn(peer_);
    ASSERT_TRUE(client);
    auto retrieve = client->openRetrieve(QStringLiteral("/a.mov"), 0);
    ASSERT_TRUE(retrieve) << qPrintable(retrieve.error().text());
    // If the client followed a passive address leading elsewhere, the open or this read would
    // fail.
    EXPECT_EQ(readAll((*retrieve)->socket()), QByteArray("hello"));
    EXPECT_TRUE((*retrieve)->finish());
}

TEST_F(FTPClientOnFaults, OddListingsSizesAndPassiveReplies)
{
    auto client = loggedIn(peer_);
    ASSERT_TRUE(client);
    const auto odd = entriesOf(*client, QStringLiteral("/odd"));
    ASSERT_TRUE(odd) << qPrintable(odd.error().text());
    ASSERT_EQ(odd->size(), 1u);
    EXPECT_EQ(odd->front().name, QStringLiteral("A001 take 2.mov"));

    // A server that does not know SIZE gives an error, not the empty optional of a missing file;
    // otherwise an existing file could be taken for absent.
    const auto size = client->size(QStringLiteral("/nosize.mov"));
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error(), Failure::refused(QStringLiteral("500 SIZE not understood.")));

    // From here the server's passive reply cannot be parsed, so the retrieve fails before a data
    // connection is made.
    ASSERT_TRUE(client->command(QStringLiteral("XFIV")));
    const auto five = client->openRetrieve(QStringLiteral("/a.mov"), 0);
    ASSERT_FALSE(five);
    EXPECT_TRUE(five.error().text().startsWith("Unparseable PASV reply: 227"))
        << qPrintable(five.error().text());
}

TEST_F(FTPClientOnFaults, EndlessRepliesAndLinesAreCutOff)
{
    // Each case has its own connection, because a reply that was cut off leaves unread bytes
    // behind and the connection cannot be used again.
    for (const char *site : {"XEND", "XLNG"}) {
        auto client = loggedIn(peer_);
        ASSERT_TRUE(client);
        const auto reply = client->command(QString::fromLatin1(site));
        ASSERT_FALSE(reply) << site;
        EXPECT_EQ(reply.error(), Failure::transport(FTPClient::tooMuch())) << site;
    }
}

// Every reply the listing, the copy and the erase read may take all a reply may, and the client
// keeps only the start of its text: the conversation stays in step, a refusal reaches the operator
// as a few hundred characters, and one byte more than a reply may take is refused.
TEST(FTPClientOnHostileDeck, KeepsOnlyTheStartOfTheLargestReplies)
{
    HostileDeck deck;
    // The greeting is read while connecting, so it has to be set before the client exists.
    deck.greeting = HostileDeck::largestReply("220");
    deck.passiveTail = HostileDeck::longestPassiveTail();
    deck.answers = [](const QString &verb, const QString &, const HostileDeck::Send &reply) {
        const std::map<QString, QByteArrayView> codes{
            {QStringLiteral("USER"), "331"}, {QStringLiteral("PASS"), "230"}, {QStringLiteral("TYPE"), "200"},
            {QStringLiteral("SIZE"), "213"}, {QStringLiteral("REST"), "350"}, {QStringLiteral("RETR"), "550"},
            {QStringLiteral("LIST"), "550"}, {QStringLiteral("MDTM"), "213"}};
        // Verbs outside the table give false without a reply from here, which is why NOOP further
        // down gets the short answer.
        const auto code = codes.find(verb);
        return code != codes.end() && reply(HostileDeck::largestReply(code->second));
    };
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5);
    ASSERT_TRUE(client) << qPrintable(client.error().text());
    ASSERT_TRUE((*client)->login({}, {}));
    // "550-" takes 4 of the kept characters and the letters fill the rest; the ellipsis comes on
    // top, so a cut reply is keptReply + 1 characters long.
    const QString cut = QStringLiteral("550-") + QString(FTPClient::keptReply - 4, u'a') + u'…';
    const auto retrieve = (*client)->openRetrieve(QStringLiteral("/A001.mov"), 10);
    ASSERT_FALSE(retrieve);
    // The offset of 10 is accepted with REST first, so it is the reply to RETR that appears here.
    EXPECT_EQ(retrieve.error(), Failure::refused(cut));
    EXPECT_EQ(entriesOf(**client, QStringLiteral("/")).error(), Failure::refused(cut));
    const auto modified = (*client)->command(QStringLiteral("MDTM /A001.mov"));
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->size(), FTPClient::keptReply + 1);
    const auto size = (*client)->size(QStringLiteral("/A001.mov"));
    ASSERT_FALSE(size);
    // The 213 reply holds no usable number, so it becomes an error, and its sentence adds fewer
    // than 50 characters to the kept text.
    EXPECT_LT(size.error().text().size(), FTPClient::keptReply + 50);
    // Shows that the dropped part of each large reply was still read off the connection. Any
    // remainder would be taken for the answer to this NOOP.
    EXPECT_EQ(*(*client)->command(QStringLiteral("NOOP")), QStringLiteral("200 Fine."));
    (*client)->quit();

    // One byte over the limit, so connecting itself fails and no client comes into being.
    deck.greeting = HostileDeck::largestReply("220", 1);
    EXPECT_EQ(FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5).error(),
              Failure::transport(FTPClient::tooMuch()));
}

// A reply line is kept whole up to the bound, and a character made of two UTF-16 units is never
// split by the cut.
TEST(FTPClientOnHostileDeck, CutsAReplyBetweenCharacters)
{
    // One character on screen, but two UTF-16 units in a QString.
    const QString emoji = QStringLiteral("\U0001F3AC");
    // The third reply is exactly keptReply units long and stays whole, without an ellipsis. In the
    // fourth the emoji would take the last kept unit and the one after it, so it is dropped
    // entirely: keptReply - 1 units remain, then the ellipsis. Lines of a reply are joined with a
    // plain line feed.
    const struct {
        QString reply;
        QString kept;
    } cases[] = {
        {QStringLiteral("550 No such file."), QStringLiteral("550 No such file.")},
        {QStringLiteral("550-First\r\n550 Last"), QStringLiteral("550-First\n550 Last")},
        {QStringLiteral("550 ") + QString(FTPClient::keptReply - 4, u'x'),
         QStringLiteral("550 ") + QString(FTPClient::keptReply - 4, u'x')},
        {QStringLiteral("550 ") + QString(FTPClient::keptReply - 5, u'x') + emoji,
         QStringLiteral("550 ") + QString(FTPClient::keptReply - 5, u'x') + u'…'},
    };
    for (const auto &c : cases) {
        HostileDeck deck;
        deck.answers = [&](const QString &verb, const QString &, const HostileDeck::Send &reply) {
            // Only NOOP gets the reply under test, and no login is needed before it.
            return verb == u"NOOP" && reply(QByteArray(c.reply.toUtf8() + "\r\n"));
        };
        auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5);
        ASSERT_TRUE(client);
        EXPECT_EQ(*(*client)->command(QStringLiteral("NOOP")), c.kept);
    }
}
