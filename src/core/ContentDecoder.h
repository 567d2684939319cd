#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Unpacks a compressed HTTP body as it arrives, a piece at a time. What it makes of a body does
// not depend on how the body's bytes were split on their way: every byte decoded before a fault in
// the stream is given out, in order, so a body that unpacks past the limit before its fault is too
// large however it came, and one whose fault comes first is broken however it came.
class ContentDecoder {
public:
    enum class Coding { identity, gzip, deflate, unknown };
    // The coding a Content-Encoding header names; none is identity.
    static Coding coding(QByteArrayView header);
    // What this intake offers a peer in Accept-Encoding: the codings it unpacks.
    static constexpr const char *accepted = "gzip, deflate";

    enum class State { reading, ended, tooLarge, broken };

    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Unpacks `bytes` onto the end of `out`, which is never let pass `limit` bytes, in what it
    // holds as well as in what it gives: past it the state is tooLarge and `out` holds the first
    // `limit` bytes. A gzip body's members are read one after another, within the same limit;
    // bytes after the stream's end (after the last member that follows), or after it stopped,
    // are not read.
    State feed(QByteArrayView bytes, QByteArray &out, qint64 limit);
    // The body has ended: a packed one cut short inside its stream is broken.
    State finish();
    State state() const { return state_; }
    // Whether the body comes packed: what came of it is not what it unpacks to.
    bool packed() const { return coding_ != Coding::identity; }

private:
    struct Stream;

    static bool appendWithin(QByteArray &out, QByteArrayView bytes, qint64 limit);
    State inflate(QByteArrayView &bytes, QByteArray &out, qint64 limit);
    bool begin();

    Coding coding_;
    State state_ = State::reading;
    // A deflate body may come with or without its zlib header, and a gzip member may follow the
    // last: their first two bytes tell.
    QByteArray opening_;
    bool betweenMembers_ = false;
    std::unique_ptr<Stream> stream_;
};
