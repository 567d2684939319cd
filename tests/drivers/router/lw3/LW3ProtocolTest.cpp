#include "core/TextRules.h"
#include "drivers/router/lw3/LW3.h"
#include "drivers/router/lw3/LW3Line.h"
#include "drivers/router/lw3/LW3LineReader.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

TEST(LW3, CommandTexts)
{
    const struct {
        QString text;
        const char *expected;
    } cases[] = {
        {LW3::switchCommand(2, 4), "CALL /MEDIA/XP/VIDEO:switch(I3:O5)"},
        {LW3::lockCommand(0), "CALL /MEDIA/XP/VIDEO:lockDestination(O1)"},
        {LW3::unlockCommand(3), "CALL /MEDIA/XP/VIDEO:unlockDestination(O4)"},
        {LW3::renameCommand(PortKind::source, 2, QStringLiteral("Cam #1 (wide)")),
         "SET /MEDIA/NAMES/VIDEO.I3=Cam \\#1 \\(wide\\)"},
        {LW3::renameCommand(PortKind::destination, 0, QStringLiteral("Mon")),
         "SET /MEDIA/NAMES/VIDEO.O1=Mon"},
        {LW3::signalPresentQuery(0), "GET /MEDIA/PORTS/VIDEO/I1/STATUS.SignalPresent"},
        {LW3::activeResolutionQuery(7), "GET /MEDIA/PORTS/VIDEO/I8/STATUS.ActiveResolution"},
        {LW3::inputStatusSubscription(1), "OPEN /MEDIA/PORTS/VIDEO/I2/STATUS"},
        {LW3::signature(1), "0001"},
        {LW3::signature(0xABCD), "ABCD"},
        {LW3::signature(65536), "0000"},
        {*LW3::switchMulti({{0, 1, 2}, {0, 3, 0}}, 4, 4), "CALL /MEDIA/XP/VIDEO:switchMulti(;I3;;I1)"},
        {*LW3::switchMulti({{0, 0, 2}, {0, 0, 5}}, 0, 4), "CALL /MEDIA/XP/VIDEO:switchMulti(I6)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    EXPECT_EQ(LW3::signedLine(LW3::signature(1), LW3::switchCommand(0, 0)),
              QByteArray("0001#CALL /MEDIA/XP/VIDEO:switch(I1:O1)\r\n"));
    EXPECT_EQ(LW3::bareLine(QString::fromLatin1(LW3::productNameQuery)), QByteArray("GET /.ProductName\r\n"));
}

TEST(LW3, MultiSwitchRefusesWhatOneLineCannotCarry)
{
    EXPECT_FALSE(LW3::switchMulti({{0, 0, 4}}, 4, 4));
    EXPECT_FALSE(LW3::switchMulti({{0, 4, 0}}, 4, 4));
    EXPECT_FALSE(LW3::switchMulti({{0, 0, -1}}, 0, 4));
    EXPECT_FALSE(LW3::switchMulti({}, 4, 4));
    EXPECT_FALSE(LW3::switchMulti({{0, 0, 0}}, 4, 0));
    QList<Route> many;
    for (int output = 0; output < 200; ++output)
        many.append({0, output, 99});
    EXPECT_FALSE(LW3::switchMulti(many, 100, 200));
    many.resize(100);
    EXPECT_TRUE(LW3::switchMulti(many, 100, 200));
}

TEST(LW3, NamesAndEscaping)
{
    EXPECT_EQ(LW3::name(QStringLiteral("DVI;Cam \\#1")),
              (LW3::NameValue{QStringLiteral("DVI"), QStringLiteral("Cam #1")}));
    EXPECT_EQ(LW3::name(QStringLiteral("Cam 1")), (LW3::NameValue{std::nullopt, QStringLiteral("Cam 1")}));
    EXPECT_EQ(LW3::name(QStringLiteral(";X")), (LW3::NameValue{QString(), QStringLiteral("X")}));
    EXPECT_EQ(LW3::name(QStringLiteral("A;B;C")),
              (LW3::NameValue{QStringLiteral("A"), QStringLiteral("B;C")}));
    EXPECT_EQ(LW3::unescape(QStringLiteral("\\a\\(x\\")), QStringLiteral("\\a(x\\"));

    QRandomGenerator random(13);
    const QString alphabet = QStringLiteral("ab\\{}#%()é; ");
    for (int i = 0; i < 300; ++i) {
        QString text;
        for (int n = random.bounded(12); n > 0; --n)
            text.append(alphabet[random.bounded(alphabet.size())]);
        EXPECT_EQ(LW3::unescape(LW3::escape(text)), text) << text.toStdString();
    }
}

TEST(LW3, ListEntries)
{
    EXPECT_EQ(LW3::listEntries(QStringLiteral("I1;I2;"), 0), (QStringList{"I1", "I2"}));
    EXPECT_EQ(LW3::listEntries(QStringLiteral("I1;;I3"), 2), (QStringList{"I1", ""}));
    EXPECT_EQ(LW3::listEntries(QString(), 4), QStringList{QString()});
}

TEST(LW3, RefusalMessages)
{
    const QString route = QStringLiteral("Input 2 → Output 5");
    const struct {
        QString action;
        LW3::Intent intent;
        const char *reply;
        const char *message;
    } cases[] = {
        {route, LW3::Intents::Route{1, 4}, "mE /MEDIA/XP/VIDEO:switch %E007:Output locked",
         "Input 2 → Output 5: Output locked (E007) — the router refuses any route onto a locked output."},
        {route, LW3::Intents::Route{1, 4}, "mE /MEDIA/XP/VIDEO:switch failed",
         "Input 2 → Output 5: mE /MEDIA/XP/VIDEO:switch failed"},
        {QStringLiteral("Lock Out 1"), LW3::Intents::Lock{0}, "pE x %Locked:yes", "Lock Out 1: Locked:yes"},
        {QStringLiteral("Lock Out 1"), LW3::Intents::Lock{0}, "mE x %E002:Already",
         "Lock Out 1: Already (E002) — the router answers this when the output is already locked."},
        {QStringLiteral("Unlock Out 1"), LW3::Intents::Unlock{0}, "mE x %E002:",
         "Unlock Out 1: mE x %E002: (E002) — the router answers this when the output is already unlocked."},
        {QStringLiteral("Salvo of 3 routes"), LW3::Intents::Salvo{3}, "mF x %E007:Locked",
         "Salvo of 3 routes: Locked (E007) — an output in it is locked. The router still switched the "
         "unlocked "
         "ones, so the panel now shows what it actually did."},
        {QStringLiteral("Rename In 1"), LW3::Intents::Rename{PortKind::source, 0}, "pE x %E007:No",
         "Rename In 1: No (E007)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LW3::refusal(c.action, c.intent, QString::fromUtf8(c.reply)), QString::fromUtf8(c.message))
            << c.reply;
}

// A router's words go into the sentence as a name would: the action, the code and the hint stay
// whole around them however long its reply.
TEST(LW3, ARefusalKeepsTheRoutersWordsAsANameIsKept)
{
    const QString words = QString(1'000'000, u'w');
    const QString message = LW3::refusal(QStringLiteral("Input 2 → Output 5"), LW3::Intents::Route{1, 4},
                                         QStringLiteral("mE /MEDIA/XP/VIDEO:switch %E007:") + words);
    EXPECT_EQ(message,
              QStringLiteral("Input 2 → Output 5: ") + QString(deviceTextLimit - 1, u'w') + QChar(0x2026) +
                  QStringLiteral(" (E007) — the router refuses any route onto a locked output."));
    const QString bare = LW3::refusal(QStringLiteral("Lock Out 1"), LW3::Intents::Lock{0}, words);
    EXPECT_EQ(bare.size(), QStringLiteral("Lock Out 1: ").size() + deviceTextLimit);
}

TEST(LW3Line, Classification)
{
    using namespace LW3Line;
    const struct {
        const char *line;
        Kind kind;
    } cases[] = {
        {"{0001", GroupOpen{QStringLiteral("0001")}},
        {"}", GroupClose{}},
        {"pr /.ProductName=MX2-8x8", Property{QStringLiteral("/.ProductName"), QStringLiteral("MX2-8x8")}},
        {"pw /MEDIA/NAMES/VIDEO.I1=a=b",
         Property{QStringLiteral("/MEDIA/NAMES/VIDEO.I1"), QStringLiteral("a=b")}},
        {"CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=",
         Property{QStringLiteral("/MEDIA/XP/VIDEO.DestinationConnectionStatus"), QString()}},
        {"pr /.ProductName", Ignored{}},
        {"mE /MEDIA/XP/VIDEO:switch %E007:x",
         ErrorReply{QStringLiteral("mE /MEDIA/XP/VIDEO:switch %E007:x")}},
        {"pE x", ErrorReply{QStringLiteral("pE x")}},
        {"mF x", ErrorReply{QStringLiteral("mF x")}},
        {"mO /MEDIA/XP/VIDEO:switch", Ignored{}},
        {"o- /MEDIA/XP/VIDEO", Ignored{}},
        {"", Ignored{}},
        {"} ", Ignored{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classify(QString::fromUtf8(c.line)), c.kind) << c.line;
}

TEST(LW3LineReader, LinesSplitAcrossReadsAndStrayCarriageReturns)
{
    LW3LineReader reader;
    EXPECT_TRUE(reader.ingest("pr /.ProductName=MX2\r").isEmpty());
    EXPECT_EQ(reader.ingest("\nCHG /a.b=x\ry\n\xff\n"),
              (QList<LW3LineReader::Line>{
                  {"pr /.ProductName=MX2"}, {"CHG /a.b=xy"}, {QString(QChar::ReplacementCharacter)}}));
}

// An endless line is reported once, in its place, and its tail is no line of its own.
TEST(LW3LineReader, EndlessLineIsDiscardedOnce)
{
    LW3LineReader reader;
    const QByteArray chunk(300'000, 'x');
    QList<LW3LineReader::Line> lines = reader.ingest("pr /.ProductName=B\n");
    for (int i = 0; i < 4; ++i) {
        lines << reader.ingest(chunk);
        ASSERT_LE(reader.pendingSize(), LW3LineReader::maxPending);
    }
    lines << reader.ingest("tail\npr /.ProductName=A\n");
    EXPECT_EQ(lines,
              (QList<LW3LineReader::Line>{{"pr /.ProductName=B"}, {"", true}, {"pr /.ProductName=A"}}));
}

} // namespace
