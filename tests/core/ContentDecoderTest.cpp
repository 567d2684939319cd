#include "core/ContentDecoder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using Coding = ContentDecoder::Coding;
using State = ContentDecoder::State;

// `plain` packed as a peer packs it: gzip, zlib-wrapped deflate, or deflate without its header.
QByteArray packed(const QByteArray &plain, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(plain.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Words that pack to a few hundred bytes and unpack to some kilobytes.
QByteArray text(QRandomGenerator &random, qsizetype size)
{
    static const QList<QByteArray> words = {"Camera ", "Deck ", "Input ", "Program ", "1", "2", "\n"};
    QByteArray out;
    while (out.size() < size)
        out += words.at(random.bounded(int(words.size())));
    return out.left(size);
}

struct Unpacked {
    State state;
    QByteArray kept;
    bool operator==(const Unpacked &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Unpacked &outcome)
{
    return out << "state " << int(outcome.state) << ", " << outcome.kept.size() << " bytes kept";
}

// Feeds `body` in the pieces that `cuts` mark, as its bytes might come off the network.
Unpacked unpacked(Coding coding, const QByteArray &body, const QList<qsizetype> &cuts, qint64 limit)
{
    ContentDecoder decoder(coding);
    QByteArray out;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        decoder.feed(QByteArrayView(body).sliced(from, cut - from), out, limit);
        from = cut;
    }
    decoder.feed(QByteArrayView(body).sliced(from), out, limit);
    return {decoder.finish(), out};
}

const struct {
    const char *name;
    Coding coding;
    int windowBits;
} packingKinds[] = {
    {"gzip", Coding::gzip, MAX_WBITS + 16},
    {"zlib deflate", Coding::deflate, MAX_WBITS},
    {"raw deflate", Coding::deflate, -MAX_WBITS},
};

} // namespace

TEST(ContentDecoder, UnpacksEachCodingWholeAndReadsItsHeaderName)
{
    QRandomGenerator random(3);
    const QByteArray plain = text(random, 5000);
    for (const auto &packing : packingKinds) {
        const Unpacked whole = unpacked(packing.coding, packed(plain, packing.windowBits), {}, 1 << 20);
        EXPECT_EQ(whole, (Unpacked{State::ended, plain})) << packing.name;
    }
    EXPECT_EQ(unpacked(Coding::identity, "abc", {1}, 2), (Unpacked{State::tooLarge, "ab"}));
    EXPECT_EQ(ContentDecoder::coding(" GZip "), Coding::gzip);
    EXPECT_EQ(ContentDecoder::coding("x-gzip"), Coding::gzip);
    EXPECT_EQ(ContentDecoder::coding("deflate"), Coding::deflate);
    EXPECT_EQ(ContentDecoder::coding(""), Coding::identity);
    EXPECT_EQ(ContentDecoder::coding("identity"), Coding::identity);
    EXPECT_EQ(ContentDecoder::coding("br"), Coding::unknown);
    EXPECT_EQ(unpacked(Coding::unknown, "abc", {}, 10), (Unpacked{State::broken, {}}));
}

// However the bytes of a body are split, it unpacks to the same bytes and ends the same way:
// whole, broken by a fault part-way, cut short, or past the limit, at every split point.
TEST(ContentDecoder, WhatABodyBecomesDoesNotDependOnHowItsBytesAreSplit)
{
    QRandomGenerator random(11);
    const QByteArray plain = text(random, 3000);
    for (const auto &packing : packingKinds) {
        const QByteArray good = packed(plain, packing.windowBits);
        QByteArray middle = good;
        middle[middle.size() / 2] = char(middle[middle.size() / 2] ^ 0x5A);
        QByteArray check = good;
        check[check.size() - 1] = char(check[check.size() - 1] ^ 0x01);
        const QByteArray bodies[] = {good, middle, check, good.left(good.size() * 2 / 3)};
        for (const QByteArray &body : bodies) {
            for (const qint64 limit : {qint64(1 << 20), qint64(plain.size() / 3), qint64(262)}) {
                const Unpacked whole = unpacked(packing.coding, body, {}, limit);
                for (qsizetype cut = 1; cut < body.size(); ++cut)
                    ASSERT_EQ(unpacked(packing.coding, body, {cut}, limit), whole)
                        << packing.name << ", split at " << cut << " of " << body.size() << ", limit "
                        << limit;
            }
        }
        // Cut short, a body is broken, not whole.
        EXPECT_EQ(unpacked(packing.coding, bodies[3], {}, 1 << 20).state, State::broken) << packing.name;
        // A raw stream carries no check of its own; the others find both faults.
        if (packing.windowBits > 0) {
            EXPECT_EQ(unpacked(packing.coding, middle, {}, 1 << 20).state, State::broken) << packing.name;
            EXPECT_EQ(unpacked(packing.coding, check, {}, 1 << 20).state, State::broken) << packing.name;
        }
    }
}

// Random bodies with random faults, each fed whole, a byte at a time and in random pieces: the
// same outcome every time.
TEST(ContentDecoder, RandomFaultsEndTheSameWayHoweverTheyArrive)
{
    QRandomGenerator random(29);
    for (int round = 0; round < 300; ++round) {
        const auto &packing = packingKinds[round % std::size(packingKinds)];
        QByteArray body = packed(text(random, random.bounded(1, 4000)), packing.windowBits);
        for (int fault = random.bounded(0, 4); fault > 0; --fault) {
            const qsizetype at = random.bounded(int(body.size()));
            body[at] = char(random.bounded(256));
        }
        if (random.bounded(4) == 0)
            body = body.left(random.bounded(int(body.size())) + 1);
        const qint64 limit = random.bounded(1, 5000);
        const Unpacked whole = unpacked(packing.coding, body, {}, limit);
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < body.size(); ++at)
            everyByte.append(at);
        QList<qsizetype> pieces;
        for (qsizetype at = random.bounded(1, 64); at < body.size(); at += random.bounded(1, 64))
            pieces.append(at);
        ASSERT_EQ(unpacked(packing.coding, body, everyByte, limit), whole)
            << packing.name << ", round " << round;
        ASSERT_EQ(unpacked(packing.coding, body, pieces, limit), whole)
            << packing.name << ", round " << round;
    }
}

// A gzip body of several members is read whole, member after member within the one limit, at
// every split; what follows the last member and is none is not read, and a body that ends inside
// a member, the first or a later one, was cut short.
TEST(ContentDecoder, ReadsEveryMemberOfAGzipBodyWithinItsLimit)
{
    QRandomGenerator random(5);
    const QByteArray first = text(random, 2000);
    const QByteArray second = text(random, 1500);
    const QByteArray members = packed(first, MAX_WBITS + 16) + packed(second, MAX_WBITS + 16);
    const struct {
        const char *name;
        QByteArray body;
        qint64 limit;
        Unpacked outcome;
    } cases[] = {
        {"two members", members, 1 << 20, {State::ended, first + second}},
        {"past the limit in the second",
         members,
         2500,
         {State::tooLarge, QByteArray(first + second).left(2500)}},
        {"then padding", members + QByteArray(7, '\0'), 1 << 20, {State::ended, first + second}},
        {"cut in the second", members.chopped(5), 1 << 20, {State::broken, {}}},
        {"a second member's first byte alone",
         packed(first, MAX_WBITS + 16) + "\x1f",
         1 << 20,
         {State::ended, first}},
    };
    for (const auto &c : cases) {
        for (qsizetype cut = 0; cut < c.body.size(); cut += 7) {
            Unpacked got =
                unpacked(Coding::gzip, c.body, cut ? QList<qsizetype>{cut} : QList<qsizetype>{}, c.limit);
            if (c.outcome.state == State::broken)
                got.kept.clear(); // what came before the cut is the caller's to drop
            ASSERT_EQ(got, c.outcome) << c.name << ", split at " << cut;
        }
    }
}

// What the decoder holds for its output counts against the limit: fed a piece at a time up to a
// limit, the output's capacity never passes it, where doubling would leave it nearly twice the
// limit; and a growth, which holds the old room beside the new for a moment, holds no more than
// half the limit beside it, where a last step of a few bytes (to a limit that is a power of two)
// would hold the body twice over.
TEST(ContentDecoder, WhatTheOutputHoldsStaysWithinTheLimit)
{
    const QByteArray plain(5 * 1024 * 1024, 'x');
    for (const qint64 limit : {qint64(3 * 1024 * 1024 + 17), qint64(4 * 1024 * 1024)}) {
        for (const auto &[coding, body] :
             {std::pair{Coding::identity, plain}, std::pair{Coding::gzip, packed(plain, MAX_WBITS + 16)}}) {
            ContentDecoder decoder(coding);
            QByteArray out;
            qint64 mostHeld = 0;
            qint64 mostWhileGrowing = 0;
            for (qsizetype at = 0; at < body.size() && decoder.state() == State::reading; at += 1000) {
                const qint64 before = out.capacity();
                decoder.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(1000, body.size() - at)),
                             out, limit);
                mostHeld = std::max<qint64>(mostHeld, out.capacity());
                if (out.capacity() != before)
                    mostWhileGrowing = std::max<qint64>(mostWhileGrowing, before + out.capacity());
            }
            EXPECT_EQ(decoder.state(), State::tooLarge);
            EXPECT_EQ(out.size(), limit);
            EXPECT_LE(mostHeld, limit + 64) << int(coding) << ", limit " << limit;
            EXPECT_LE(mostWhileGrowing, limit * 3 / 2 + 64) << int(coding) << ", limit " << limit;
        }
    }
}
