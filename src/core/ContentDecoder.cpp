#include "core/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Unpacked a piece at a time into this much, so that a small packed body that unpacks to much
// more is stopped at the limit without ever being held whole.
constexpr qsizetype outputPiece = 16 * 1024;

// A zlib stream's first two bytes: deflate with a window of at most 32 KiB, and a check that
// makes them a multiple of 31.
bool opensZlibStream(QByteArrayView first)
{
    const auto method = uchar(first[0]);
    const auto flags = uchar(first[1]);
    return (method & 0x0F) == 8 && (method >> 4) <= 7 && ((method << 8) | flags) % 31 == 0;
}

} // namespace

struct ContentDecoder::Stream {
    ~Stream()
    {
        if (ready)
            inflateEnd(&z);
    }
    z_stream z{};
    bool ready = false;
};

ContentDecoder::Coding ContentDecoder::coding(QByteArrayView header)
{
    const QByteArray name = header.toByteArray().trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return Coding::identity;
    if (name == "gzip" || name == "x-gzip")
        return Coding::gzip;
    if (name == "deflate")
        return Coding::deflate;
    return Coding::unknown;
}

ContentDecoder::ContentDecoder(Coding coding)
    : coding_(coding)
    , state_(coding == Coding::unknown ? State::broken : State::reading)
{ }

ContentDecoder::~ContentDecoder() = default;

ContentDecoder::State ContentDecoder::feed(QByteArrayView bytes, QByteArray &out, qint64 limit)
{
    if (coding_ == Coding::identity && state_ == State::reading) {
        if (!appendWithin(out, bytes, limit))
            state_ = State::tooLarge;
        return state_;
    }
    while (state_ == State::reading && !bytes.isEmpty()) {
        if (!stream_ || betweenMembers_) {
            // A stream's first two bytes, and a gzip member's, may come apart: nothing is unpacked
            // before both are here.
            const qsizetype wanted = std::min<qsizetype>(2 - opening_.size(), bytes.size());
            opening_.append(bytes.first(wanted));
            bytes = bytes.sliced(wanted);
            if (opening_.size() < 2 || !begin())
                return state_;
            QByteArrayView first(opening_);
            state_ = inflate(first, out, limit);
            opening_.clear();
            continue;
        }
        state_ = inflate(bytes, out, limit);
    }
    return state_;
}

ContentDecoder::State ContentDecoder::finish()
{
    // A packed body that ends inside its stream, or inside a gzip member, was cut short.
    const bool whole = coding_ == Coding::identity || betweenMembers_ || (!stream_ && opening_.isEmpty());
    if (state_ == State::reading)
        state_ = whole ? State::ended : State::broken;
    return state_;
}

bool ContentDecoder::appendWithin(QByteArray &out, QByteArrayView bytes, qint64 limit)
{
    const qint64 room = std::max<qint64>(limit - out.size(), 0);
    const auto taken = qsizetype(std::min<qint64>(bytes.size(), room));
    const qsizetype needed = out.size() + taken;
    if (needed > out.capacity()) {
        // Doubled, so that a body read a piece at a time is moved a few times only; and taken to
        // the limit at once where doubling again would pass it: a move holds the old room beside
        // the new for a moment, and a last step of a few bytes would hold the body twice over.
        const qint64 grown = std::max<qint64>(needed, qint64(out.capacity()) * 2);
        out.reserve(qsizetype(2 * grown > limit ? std::max<qint64>(limit, needed) : grown));
    }
    out.append(bytes.first(taken));
    return taken == bytes.size();
}

bool ContentDecoder::begin()
{
    if (betweenMembers_) {
        // What follows the last member of a gzip body is not read, unless it is another member.
        if (uchar(opening_[0]) != 0x1F || uchar(opening_[1]) != 0x8B) {
            state_ = State::ended;
            return false;
        }
        betweenMembers_ = false;
        if (inflateReset(&stream_->z) != Z_OK)
            state_ = State::broken;
        return state_ == State::reading;
    }
    stream_ = std::make_unique<Stream>();
    // gzip (or zlib, which servers send as gzip too); deflate with its zlib header or without.
    const int windowBits = coding_ == Coding::gzip ? MAX_WBITS + 32
        : opensZlibStream(opening_)                ? MAX_WBITS
                                                   : -MAX_WBITS;
    stream_->ready = inflateInit2(&stream_->z, windowBits) == Z_OK;
    if (!stream_->ready)
        state_ = State::broken;
    return stream_->ready;
}

ContentDecoder::State ContentDecoder::inflate(QByteArrayView &bytes, QByteArray &out, qint64 limit)
{
    z_stream &z = stream_->z;
    char piece[outputPiece];
    while (!bytes.isEmpty()) {
        const qsizetype taken = std::min<qsizetype>(bytes.size(), std::numeric_limits<uInt>::max());
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        z.avail_in = uInt(taken);
        int status = Z_OK;
        for (;;) {
            z.next_out = reinterpret_cast<Bytef *>(piece);
            z.avail_out = uInt(outputPiece);
            status = ::inflate(&z, Z_NO_FLUSH);
            // What came before a fault is given out before the fault counts, so that the limit
            // is met at the same byte however the body was split.
            const qint64 produced = outputPiece - qint64(z.avail_out);
            if (!appendWithin(out, QByteArrayView(piece, qsizetype(produced)), limit))
                return State::tooLarge;
            if (status == Z_STREAM_END || status == Z_BUF_ERROR ||
                (status == Z_OK && z.avail_in == 0 && z.avail_out > 0))
                break;
            if (status != Z_OK)
                return State::broken;
        }
        bytes = bytes.sliced(taken - qsizetype(z.avail_in));
        if (status == Z_STREAM_END) {
            // A gzip body may hold several members, each a stream of its own, one after another.
            betweenMembers_ = coding_ == Coding::gzip;
            return betweenMembers_ ? State::reading : State::ended;
        }
        if (z.avail_in > 0)
            bytes = {};
    }
    return State::reading;
}
