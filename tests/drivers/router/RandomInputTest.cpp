// Every reader and parser of device input, fed the same way. Above all, the same bytes give the
// same events however the socket splits them: valid streams, mutated ones, random bytes and
// hostile input alike. Doubling the input at most doubles the time spent on it, so no reader
// rescans what it holds. Random bytes, mutated streams, hostile but well-formed input (long
// labels for every port) and endless lines must leave memory bounded.
#include "RouterTestSupport.h"
#include "support/TestSupport.h"

#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "core/TextRules.h"
#include "drivers/camera/VISCAFramer.h"
#include "drivers/deck/HyperDeckParser.h"
#include "drivers/devices/TeranexBlockReader.h"
#include "drivers/devices/TeranexConfig.h"
#include "drivers/router/extron/ExtronSISParser.h"
#include "drivers/router/kumo/KumoProtocol.h"
#include "drivers/router/lw3/LW3LineReader.h"
#include "drivers/router/lw3/LW3Parser.h"
#include "drivers/router/proxy/VideohubCommandScanner.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "drivers/router/rcp3/UtahRCP3Encoder.h"
#include "drivers/router/rcp3/UtahRCP3Parser.h"
#include "drivers/router/swp08/SWP08Message.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "erase/HyperDeckReplyFramer.h"
#include "registry/DeviceProbeAnswer.h"
#include "sync/service/PeerRequestReader.h"

#include <QJsonValue>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using TestSupport::heapInUse;

QByteArray letters(qsizetype size, char first)
{
    QByteArray text(size, first);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = char('a' + (first + i) % 26);
    return text;
}

QByteArray repeated(const QByteArray &piece, qsizetype size)
{
    QByteArray stream;
    while (stream.size() < size)
        stream += piece;
    return stream;
}

RouterConnection record(RouterVendor vendor)
{
    RouterConnection connection = RouterTestSupport::loopbackRecord(QStringLiteral("Fuzz"), vendor, 1);
    connection.simSourceCount = 16;
    connection.simDestinationCount = 16;
    return connection;
}

// What a parser made of its input: the events it emitted and the bytes it sent back.
struct Log {
    QList<RouterDriverEvent> events;
    QByteArray sent;
    bool operator==(const Log &) const = default;
    bool isEmpty() const { return events.isEmpty() && sent.isEmpty(); }
};

struct Events {
    Log seen;
    auto emitter()
    {
        return [this](const RouterDriverEvent &event) { seen.events.append(event); };
    }
    auto sender()
    {
        return [this](const QByteArray &bytes) { seen.sent += bytes; };
    }
    Log log() const { return seen; }
};

// Each subject: `sample()` is a valid stream; `hostile(n)` the n-th piece of well-formed input
// meant to make it keep as much as it can; `feed` reads one chunk; `log()` what it made of it.

struct VideohubSubject : Events {
    VideohubParser parser{QStringLiteral("Hub"), emitter()};
    static QByteArray sample()
    {
        return "PROTOCOL PREAMBLE:\nVersion: 2.8\n\nVIDEOHUB DEVICE:\nDevice present: true\nModel name: Hub\n"
               "Video inputs: 4\nVideo outputs: 4\n\nINPUT LABELS:\n0 Cam 1\n1 Cam 2\n\nOUTPUT LABELS:\n0 "
               "Rec\n\n"
               "VIDEO OUTPUT ROUTING:\n0 1\n1 2\n2 3\n3 0\n\nVIDEO OUTPUT LOCKS:\n0 U\n1 L\n\nEND "
               "PRELUDE:\n\n"
               "VIDEO OUTPUT ROUTING:\n2 2\n\nACK\n\nNAK\n\n";
    }
    static QByteArray hostile(int n)
    {
        return (n % 2 ? "INPUT LABELS:\n" : "OUTPUT LABELS:\n") + QByteArray::number(n % 4096) + ' ' +
            letters(64 * 1024, char(n)) + "\n\n";
    }
    // One long block.
    static QByteArray grown(qsizetype size)
    {
        QByteArray block = "VIDEO OUTPUT ROUTING:\n";
        for (int line = 0; block.size() < size; ++line)
            block += QByteArray::number(line % 4096) + ' ' + QByteArray::number(line % 16) + '\n';
        return block + '\n';
    }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct ScannerSubject {
    VideohubCommandScanner scanner;
    QList<VideohubCommandScanner::Request> claims;
    static QByteArray sample()
    {
        return "VIDEO OUTPUT ROUTING:\n1 2\n3 4\n\nVIDEO OUTPUT LOCKS:\n3 O\n5 U\n\nPING:\n\n";
    }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)); } // no end of block
    static QByteArray grown(qsizetype size) { return VideohubSubject::grown(size); }
    void feed(QByteArrayView chunk)
    {
        for (const VideohubCommandScanner::Block &block : scanner.ingest(chunk.toByteArray()))
            claims << VideohubCommandScanner::claims(block);
    }
    QList<VideohubCommandScanner::Request> log() const { return claims; }
};

struct LW3Subject : Events {
    LW3Parser parser{QStringLiteral("Matrix"), emitter()};
    LW3Subject()
    {
        parser.send = [this](const QString &command) { seen.sent += command.toUtf8() + '\n'; };
    }
    static QByteArray sample()
    {
        return "pr /.ProductName=MX2-8x8\r\npm /MEDIA/NAMES/VIDEO.I1=1;Cam 1\r\npm "
               "/MEDIA/NAMES/VIDEO.O1=1;Rec\r\n"
               "pr /MEDIA/XP/VIDEO.DestinationConnectionList=I1;I2;I0;I3\r\nCHG /MEDIA/XP/VIDEO.x=y\n"
               "pE /MEDIA/XP/VIDEO:switch %E007:Output locked\n";
    }
    static QByteArray hostile(int n)
    {
        return "pm /MEDIA/NAMES/VIDEO." + QByteArray(n % 2 ? "I" : "O") + QByteArray::number(n % 4096 + 1) +
            "=1;" + letters(64 * 1024, char(n)) + "\n";
    }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct QuartzSubject : Events {
    QuartzParser parser{record(RouterVendor::evertzQuartz), emitter()};
    QuartzSubject()
    {
        parser.send = sender();
        parser.lineForConnect(1, 2);
    }
    static QByteArray sample() { return ".AV3,2\r.UV1,2\r\n.E\r?\r.AV5,8\n\r.P\r"; }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)); } // an endless line
    static QByteArray grown(qsizetype size) { return repeated(sample(), size); }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct ExtronSubject : Events {
    ExtronSISParser parser{record(RouterVendor::extronXTP), emitter()};
    static QByteArray sample()
    {
        return "V16X16 A16X16\r\nLogin password accepted\r\nOut2 In3 All\r\nE22\r\n5\r\nQik\r\nPassword:";
    }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)); }
    static QByteArray grown(qsizetype size)
    {
        return repeated("Out2 In3 All\r\n" + letters(4000, 'a') + "\r\n", size);
    }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct SWP08Subject : Events {
    SWP08Parser parser{record(RouterVendor::genericSWP08), emitter()};
    SWP08Subject() { parser.send = sender(); }
    static QByteArray sample()
    {
        QByteArray stream;
        for (int destination = 0; destination < 4; ++destination) {
            QByteArray data = *SWP08Message::connectPayload(destination + 1, destination, 0);
            data[0] = SWP08Message::connectedCommand;
            stream += SWP08Message::frame(data) + QByteArray(1, SWP08Message::dle) + SWP08Message::ack;
        }
        return stream;
    }
    static QByteArray hostile(int n)
    {
        return QByteArray(2, SWP08Message::dle) + letters(64 * 1024, char(n));
    }
    static QByteArray grown(qsizetype size) { return repeated(sample(), size); }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct UtahRCP3Subject : Events {
    UtahRCP3Parser parser{record(RouterVendor::utahScientific), emitter()};
    UtahRCP3Subject() { parser.send = sender(); }
    static QByteArray sample()
    {
        using namespace UtahRCP3Encoder;
        return encode(getMatrix(0, 4), true) + encode(takePacket(1, 2, 1), true) +
            encode(statusRequest(), false);
    }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)); }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

// Each line, and each line dropped for its length in its place.
struct LW3ReaderSubject {
    LW3LineReader reader;
    QList<LW3LineReader::Line> lines;
    static QByteArray sample() { return LW3Subject::sample(); }
    static QByteArray hostile(int n)
    {
        return LW3Subject::hostile(n) + (n % 8 == 7 ? letters(1'000'001, char(n)) : QByteArray());
    }
    // One long line.
    static QByteArray grown(qsizetype size)
    {
        return "pm /MEDIA/NAMES/VIDEO.I1=1;" + letters(size, 'c') + "\n";
    }
    void feed(QByteArrayView chunk) { lines << reader.ingest(chunk); }
    QList<LW3LineReader::Line> log() const { return lines; }
};

struct HyperDeckSubject : Events {
    HyperDeckParser parser{QStringLiteral("Deck"), emitter()};
    HyperDeckSubject()
    {
        parser.send = [this](const QString &line) { seen.sent += line.toUtf8() + '\n'; };
    }
    static QByteArray sample()
    {
        return "500 connection info:\r\nprotocol version: 1.11\r\n\r\n208 transport info:\r\nstatus: play\r\n"
               "slot id: 1\r\n\r\n204 device info:\r\nmodel: HyperDeck Studio Mini\r\nslot count: 2\r\n\r\n"
               "202 slot info:\r\nslot id: 1\r\nstatus: mounted\r\n\r\n102 unsupported\r\n"
               "205 clips info:\nclip count: 1\n3: Caf\xc3\xa9.mov 00:00:10:00 00:00:05:00\n\n";
    }
    // Fields and slots of names no deck has, each block new ones.
    static QByteArray hostile(int n)
    {
        QByteArray block = n % 2 ? QByteArray("204 device info:\n")
                                 : QByteArray("202 slot info:\nslot id: " + QByteArray::number(n) + "\n");
        for (int field = 0; block.size() < 64 * 1024; ++field)
            block += letters(60, char(n + field)) + QByteArray::number(n) + '.' + QByteArray::number(field) +
                ": v\n";
        return block + '\n';
    }
    // One long clip list.
    static QByteArray grown(qsizetype size)
    {
        QByteArray block = "205 clips info:\n";
        for (int clip = 1; block.size() < size; ++clip)
            block += QByteArray::number(clip) + ": Take " + QByteArray::number(clip) +
                ".mov 00:00:10:00 00:00:05:00\n";
        return block + '\n';
    }
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct TeranexSubject {
    TeranexBlockReader reader;
    QStringList blocks;
    static QByteArray sample()
    {
        return "PROTOCOL PREAMBLE:\nVersion: 1.0\n\nVIDEO INPUT:\nVideo source: SDI\n\nACK\nAUDIO "
               "OUTPUT:\nMute: "
               "false\n\nNAK\nACK\n\n\n\nVIDEO INPUT:\nVideo source: HDMI\n\n";
    }
    static QByteArray hostile(int n)
    {
        return (n % 3 ? "ACK\nVIDEO INPUT:\n" : "X:\n") + letters(64 * 1024, char(n)) + ": y\n\n" +
            (n % 5 ? QByteArray() : letters(1'100'000, char(n)));
    }
    // One long block.
    static QByteArray grown(qsizetype size)
    {
        QByteArray block = "VIDEO INPUT:\n";
        for (int line = 0; block.size() < size; ++line)
            block += "Key " + QByteArray::number(line % 64) + ": value\n";
        return block + '\n';
    }
    void feed(QByteArrayView chunk) { blocks << reader.take(chunk.toByteArray()); }
    QStringList log() const { return blocks; }
};

// The settings a converter's blocks leave behind.
struct TeranexSettingsSubject {
    TeranexBlockReader reader;
    TeranexConfig config;
    static QByteArray sample() { return TeranexSubject::sample(); }
    // Blocks and keys of names no converter has, each block new ones.
    static QByteArray hostile(int n)
    {
        QByteArray block = "BLOCK " + QByteArray::number(n) + ":\n";
        for (int key = 0; block.size() < 64 * 1024; ++key)
            block += letters(60, char(n + key)) + QByteArray::number(key) + ": v\n";
        return block + '\n';
    }
    void feed(QByteArrayView chunk)
    {
        for (const QString &block : reader.take(chunk.toByteArray())) {
            if (const std::optional<TeranexBlockReader::Settings> settings =
                    TeranexBlockReader::settingsOf(block))
                config.merge(settings->header, settings->pairs);
        }
    }
    QMap<QString, QString> log() const { return config.values; }
};

struct VISCASubject {
    VISCAFramer framer;
    QList<QByteArray> messages;
    static QByteArray sample()
    {
        return QByteArray::fromHex("9041ff9051ff905002ff") + QByteArray(40, 0x01) +
            QByteArray::fromHex("ff9061ff");
    }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)) + (n % 2 ? "\xff" : ""); }
    static QByteArray grown(qsizetype size) { return repeated(sample(), size); }
    void feed(QByteArrayView chunk)
    {
        framer.feed(chunk, [this](QByteArrayView message) { messages << message.toByteArray(); });
    }
    QList<QByteArray> log() const { return messages; }
};

// The replies of the erase conversation, their line breaks aside: a CR that ends a read ends a
// one-line reply there, and the LF after it is passed over. Bytes are taken as Latin-1 here, so
// that only the framing is on trial.
struct EraseReplySubject {
    HyperDeckReplyFramer framer;
    QStringList replies;
    static QByteArray sample()
    {
        return "\r\n500 connection info:\r\nprotocol version: 1.11\r\n\r\n200 ok\r\n202 slot info:\r\nslot "
               "id: "
               "1\r\n\r\n216 format ready\r\nab12\n\n";
    }
    static QByteArray hostile(int n) { return "205 clips info:\n" + letters(64 * 1024, char(n)) + "\n\n"; }
    // One long block.
    static QByteArray grown(qsizetype size) { return HyperDeckSubject::grown(size); }
    void feed(QByteArrayView chunk)
    {
        framer.append(QString::fromLatin1(chunk));
        while (const std::optional<QString> reply = framer.next())
            replies << reply->trimmed();
    }
    QStringList log() const { return replies; }
};

// Whether the deck has greeted and its answer is complete, after all that came; bytes taken as
// Latin-1.
struct ProbeAnswerSubject {
    DeviceProbeAnswer answer;
    static QByteArray sample()
    {
        return "500 connection info:\r\nprotocol version: 1.11\r\n\r\n204 device info:\r\nmodel: X\r\n\r\n";
    }
    static QByteArray hostile(int n) { return "204 device info:\r\nmodel: " + letters(64 * 1024, char(n)); }
    // One long answer.
    static QByteArray grown(qsizetype size)
    {
        return "500 connection info:\r\n\r\n204 device info:\r\nmodel: " + letters(size, 'm') + "\r\n\r\n";
    }
    void feed(QByteArrayView chunk) { answer.append(QString::fromLatin1(chunk)); }
    QList<bool> log() const { return {answer.greeted(), answer.isComplete()}; }
};

// A peer's request: what comes before it is complete decides it, so only its cost is checked.
struct PeerRequestSubject {
    PeerRequestReader reader;
    QStringList verbs;
    // One long question.
    static QByteArray grown(qsizetype size)
    {
        return R"(WHO
{"wireVersion": 1, "items": [], "note": ")" +
            letters(size, 'w') + R"(\"}"}
)";
    }
    void feed(QByteArrayView chunk)
    {
        if (const std::optional<PeerWire::Request> request = reader.append(chunk))
            verbs << request->verb;
    }
};

// A KUMO answers each request with one body of at most a megabyte; each chunk is one body.
struct KumoSubject {
    QStringList read;
    static QByteArray sample() { return R"({"value":"7","value_name":"Cam 7"})"; }
    static QByteArray hostile(int n) { return R"({"value":")" + letters(64 * 1024, char(n)) + R"("})"; }
    void feed(QByteArrayView chunk)
    {
        const auto value = KumoProtocol::value(chunk.toByteArray());
        if (!value)
            return;
        if (const std::optional<QString> label = KumoProtocol::label(*value)) {
            EXPECT_LE(label->size(), deviceTextLimit);
            read << *label;
        }
        if (const std::optional<qint64> number = KumoProtocol::integer(*value))
            KumoProtocol::sourceIndex(*number);
    }
    QStringList log() const { return read; }
};

// Cuts the stream at random places; some pieces are single bytes.
template <typename Subject>
void feedSplit(Subject &subject, const QByteArray &stream, QRandomGenerator &random)
{
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype size = std::min<qsizetype>(random.bounded(1, 12), stream.size() - at);
        subject.feed(QByteArrayView(stream).sliced(at, size));
        at += size;
    }
}

// Random bytes, rich in the characters protocols end things with.
QByteArray noise(QRandomGenerator &random)
{
    static const char ends[] = {'\n', '\r', '\n', 0x10, 0x02, 0x03, ':', ' ', '.', ','};
    QByteArray chunk(random.bounded(1, 4000), Qt::Uninitialized);
    for (char &byte : chunk)
        byte = random.bounded(5) == 0 ? ends[random.bounded(int(sizeof ends))] : char(random.bounded(256));
    return chunk;
}

QByteArray mutated(QByteArray stream, QRandomGenerator &random)
{
    for (int flips = random.bounded(1, 8); flips > 0; --flips)
        stream[random.bounded(stream.size())] = char(random.bounded(256));
    return stream;
}

template <typename Subject>
class RandomInputTest : public ::testing::Test { };

template <typename Subject>
class SplitFeedTest : public ::testing::Test { };

using Subjects = ::testing::Types<VideohubSubject, ScannerSubject, LW3Subject, QuartzSubject, ExtronSubject,
                                  SWP08Subject, UtahRCP3Subject, HyperDeckSubject, TeranexSettingsSubject>;
TYPED_TEST_SUITE(RandomInputTest, Subjects);
// Every streaming reader. The LW3 parser says nothing before its settle timers run, so its line
// reader stands in for it; the Utah RCP-3 parser says nothing to requests, and its frames have
// split tests of their own.
using StreamSubjects = ::testing::Types<VideohubSubject, ScannerSubject, QuartzSubject, ExtronSubject,
                                        SWP08Subject, LW3ReaderSubject, HyperDeckSubject, TeranexSubject,
                                        VISCASubject, EraseReplySubject, ProbeAnswerSubject>;
TYPED_TEST_SUITE(SplitFeedTest, StreamSubjects);
template <typename Subject>
class ReadCostTest : public ::testing::Test { };
using CostSubjects =
    ::testing::Types<VideohubSubject, ScannerSubject, QuartzSubject, ExtronSubject, SWP08Subject,
                     LW3ReaderSubject, HyperDeckSubject, TeranexSubject, VISCASubject, EraseReplySubject,
                     ProbeAnswerSubject, PeerRequestSubject>;
TYPED_TEST_SUITE(ReadCostTest, CostSubjects);

// Valid, mutated, random and hostile input, one after the other as a peer might send it.
QByteArray mixed(int round, const QByteArray &sample, const QByteArray &hostile, QRandomGenerator &random)
{
    switch (round % 4) {
    case 0:
        return sample;
    case 1:
        return mutated(sample, random) + sample;
    case 2:
        return noise(random) + sample + noise(random);
    default:
        return sample + hostile + sample;
    }
}

TYPED_TEST(SplitFeedTest, TheSameBytesHoweverSplitGiveTheSameEvents)
{
    QRandomGenerator random(7);
    {
        TypeParam whole;
        whole.feed(TypeParam::sample());
        ASSERT_FALSE(whole.log().isEmpty()) << "the sample must show something";
    }
    for (int round = 0; round < 40; ++round) {
        const QByteArray stream = mixed(round, TypeParam::sample(), TypeParam::hostile(round), random);
        TypeParam whole;
        whole.feed(stream);
        TypeParam split;
        feedSplit(split, stream, random);
        ASSERT_EQ(split.log(), whole.log()) << "round " << round;
    }
}

// The processor time that reading `stream` in small random pieces takes once.
template <typename Subject>
double trickleCpuMs(const QByteArray &stream)
{
    QRandomGenerator random(17);
    Subject subject;
    const double start = TestSupport::threadCpuMs();
    feedSplit(subject, stream, random);
    return TestSupport::threadCpuMs() - start;
}

// A reader that looked again at all it holds on every read would take four times as long. Each
// round times both sizes back to back, and the middle ratio of the rounds counts, so a moment of
// load on a busy machine moves neither way.
TYPED_TEST(ReadCostTest, DoublingTheInputAtMostTriplesTheTime)
{
    constexpr qsizetype size = 192 * 1024;
    const QByteArray small = TypeParam::grown(size);
    const QByteArray large = TypeParam::grown(2 * size);
    std::vector<double> ratios;
    for (int round = 0; round < 7; ++round) {
        const double once = trickleCpuMs<TypeParam>(small);
        ratios.push_back(trickleCpuMs<TypeParam>(large) / std::max(once, 0.001));
    }
    std::sort(ratios.begin(), ratios.end());
    EXPECT_LT(ratios[ratios.size() / 2], 3.0) << "from " << ratios.front() << " to " << ratios.back();
}

// 32 MB of hostile input, noise, mutated streams and endless lines leave no more than a few
// megabytes behind, however the parser keeps its state.
TYPED_TEST(RandomInputTest, MemoryStaysBoundedWhateverArrives)
{
    QRandomGenerator random(11);
    auto subject = std::make_unique<TypeParam>();
    subject->feed(TypeParam::sample());
    const qint64 before = heapInUse();
    qint64 sent = 0;
    for (int n = 0; sent < 32 * 1024 * 1024; ++n) {
        QByteArray chunk;
        switch (n % 4) {
        case 0:
        case 1:
            chunk = TypeParam::hostile(n);
            break;
        case 2:
            chunk = noise(random);
            break;
        default:
            chunk = mutated(TypeParam::sample(), random);
            break;
        }
        sent += chunk.size();
        if (n % 8 == 3)
            feedSplit(*subject, chunk.left(200), random);
        else
            subject->feed(chunk);
    }
    const qint64 grown = heapInUse() - before;
    EXPECT_LT(grown, 16 * 1024 * 1024) << "kept " << grown << " bytes for " << sent << " sent";
}

TEST(KumoRandomInputTest, BodiesOfAnyShapeAreReadOrRefused)
{
    QRandomGenerator random(13);
    KumoSubject kumo;
    kumo.feed(KumoSubject::sample());
    EXPECT_EQ(kumo.log(), QStringList{QStringLiteral("7")});
    for (int n = 0; n < 400; ++n) {
        kumo.feed(KumoSubject::hostile(n));
        kumo.feed(noise(random));
        kumo.feed(mutated(KumoSubject::sample(), random));
    }
    EXPECT_EQ(kumo.log().at(1).size(), deviceTextLimit) << "a long name is cut, not refused";
}

} // namespace
