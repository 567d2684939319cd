// Every reader and parser of device input, fed the same way: a valid stream cut at random
// places must read exactly as when whole, and random bytes, mutated streams, hostile but
// well-formed input (long labels for every port) and endless lines must leave memory bounded.
#include "RouterTestSupport.h"

#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "core/TextRules.h"
#include "drivers/router/extron/ExtronSISParser.h"
#include "drivers/router/kumo/KumoProtocol.h"
#include "drivers/router/lw3/LW3Parser.h"
#include "drivers/router/proxy/VideohubCommandScanner.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "drivers/router/rcp3/UtahRCP3Encoder.h"
#include "drivers/router/rcp3/UtahRCP3Parser.h"
#include "drivers/router/swp08/SWP08Message.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "drivers/router/videohub/VideohubParser.h"

#include <QJsonValue>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime counts the heap itself; GCC ships no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Heap bytes in use by the whole process.
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

QByteArray letters(qsizetype size, char first)
{
    QByteArray text(size, first);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = char('a' + (first + i) % 26);
    return text;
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
    void feed(QByteArrayView chunk) { parser.ingest(chunk); }
};

struct ExtronSubject : Events {
    ExtronSISParser parser{record(RouterVendor::extronXTP), emitter()};
    static QByteArray sample() { return "V16X16 A16X16\r\nOut2 In3 All\r\nE22\r\n5\r\nQik\r\nPassword:"; }
    static QByteArray hostile(int n) { return letters(64 * 1024, char(n)); }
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
                                  SWP08Subject, UtahRCP3Subject>;
TYPED_TEST_SUITE(RandomInputTest, Subjects);
// The LW3 parser says nothing before its settle timers run, and the Utah RCP-3 one nothing to
// requests; their readers' own split tests (lines and frames cut anywhere) live with them.
using StreamSubjects =
    ::testing::Types<VideohubSubject, ScannerSubject, QuartzSubject, ExtronSubject, SWP08Subject>;
TYPED_TEST_SUITE(SplitFeedTest, StreamSubjects);

TYPED_TEST(SplitFeedTest, AStreamCutAnywhereReadsAsWhenWhole)
{
    QRandomGenerator random(7);
    TypeParam whole;
    whole.feed(TypeParam::sample());
    ASSERT_FALSE(whole.log().isEmpty()) << "the sample must show something";
    for (int round = 0; round < 50; ++round) {
        TypeParam split;
        feedSplit(split, TypeParam::sample(), random);
        ASSERT_EQ(split.log(), whole.log()) << "round " << round;
    }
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
