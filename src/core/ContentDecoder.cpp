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
    if (state_ != State::reading || bytes.isEmpty())
        return state_;
    if (coding_ == Coding::identity) {
        const qint64 room = std::max<qint64>(limit - out.size(), 0);
        out.append(bytes.first(std::min<qint64>(bytes.size(), room)));
        if (bytes.size() > room)
            state_ = State::tooLarge;
        return state_;
    }
    if (!stream_) {
        // A deflate body's first two bytes may come apart; nothing is unpacked before both are here.
        if (coding_ == Coding::deflate && opening_.size() + bytes.size() < 2) {
            opening_.append(bytes);
            return state_;
        }
        const QByteArray first = opening_ + bytes;
        opening_.clear();
        if (!start(first))
            return state_ = State::broken;
        return state_ = inflate(first, out, limit);
    }
    return state_ = inflate(bytes, out, limit);
}

bool ContentDecoder::start(QByteArrayView first)
{
    stream_ = std::make_unique<Stream>();
    // gzip (or zlib, which servers send as gzip too); deflate with its zlib header or without.
    const int windowBits = coding_ == Coding::gzip ? MAX_WBITS + 32
        : opensZlibStream(first)                   ? MAX_WBITS
                                                   : -MAX_WBITS;
    stream_->ready = inflateInit2(&stream_->z, windowBits) == Z_OK;
    return stream_->ready;
}

ContentDecoder::State ContentDecoder::inflate(QByteArrayView bytes, QByteArray &out, qint64 limit)
{
    z_stream &z = stream_->z;
    char piece[outputPiece];
    while (!bytes.isEmpty()) {
        const qsizetype taken = std::min<qsizetype>(bytes.size(), std::numeric_limits<uInt>::max());
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        z.avail_in = uInt(taken);
        for (;;) {
            z.next_out = reinterpret_cast<Bytef *>(piece);
            z.avail_out = uInt(outputPiece);
            const int status = ::inflate(&z, Z_NO_FLUSH);
            // What came before a fault is given out before the fault counts, so that the limit
            // is met at the same byte however the body was split.
            const qint64 produced = outputPiece - qint64(z.avail_out);
            const qint64 room = std::max<qint64>(limit - out.size(), 0);
            out.append(piece, qsizetype(std::min(produced, room)));
            if (produced > room)
                return State::tooLarge;
            if (status == Z_STREAM_END)
                return State::ended;
            if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out > 0))
                break;
            if (status != Z_OK)
                return State::broken;
        }
        bytes = bytes.sliced(taken - qsizetype(z.avail_in));
        if (z.avail_in > 0)
            break;
    }
    return State::reading;
}
