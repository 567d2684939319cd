#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

// An NTP time: seconds since 1 January 1900 in the high 32 bits, a binary fraction of a second in
// the low 32 bits. Raw 1 means "immediately".
struct OSCTimeTag {
    quint64 raw = 1;
    static constexpr quint64 immediately = 1;
    bool operator==(const OSCTimeTag &) const = default;
};

// One argument of a message. The payload sits in the field its type uses: `bits` for the
// integer-like types (a bool as 0 or 1, a time tag as its raw value), `real` for float32 and double,
// `text` for strings and symbols, `bytes` for blobs, `elements` for arrays.
struct OSCArgument {
    enum class Type {
        int32,
        float32,
        string,
        blob,
        int64,
        timeTag,
        double_,
        symbol,
        char_,
        rgba,
        midi,
        bool_,
        array,
        null,
        impulse
    };

    Type type = Type::null;
    quint64 bits = 0;
    double real = 0;
    QString text;
    QByteArray bytes;
    std::vector<OSCArgument> elements;

    static OSCArgument int32(qint32 value) { return integral(Type::int32, quint64(qint64(value))); }
    static OSCArgument float32(float value) { return floating(Type::float32, value); }
    static OSCArgument string(const QString &value) { return textual(Type::string, value); }
    static OSCArgument blob(const QByteArray &value);
    static OSCArgument int64(qint64 value) { return integral(Type::int64, quint64(value)); }
    static OSCArgument timeTag(OSCTimeTag value) { return integral(Type::timeTag, value.raw); }
    static OSCArgument double64(double value) { return floating(Type::double_, value); }
    static OSCArgument symbol(const QString &value) { return textual(Type::symbol, value); }
    static OSCArgument character(quint8 value) { return integral(Type::char_, value); }
    static OSCArgument rgba(quint32 value) { return integral(Type::rgba, value); }
    static OSCArgument midi(quint32 value) { return integral(Type::midi, value); }
    static OSCArgument boolean(bool value) { return integral(Type::bool_, value ? 1 : 0); }
    static OSCArgument array(std::vector<OSCArgument> elements);
    static OSCArgument null() { return OSCArgument{}; }
    static OSCArgument impulse() { return integral(Type::impulse, 0); }

    qint32 asInt32() const { return qint32(quint32(bits)); }
    qint64 asInt64() const { return qint64(bits); }
    bool asBool() const { return bits != 0; }
    bool isText() const { return type == Type::string || type == Type::symbol; }
    // A whole number read from int32, int64, or a finite float or double without a fraction that
    // fits 64 bits; none for every other case.
    std::optional<qint64> wholeNumber() const;

    // Floats compare numerically, so NaN is unequal to itself.
    bool operator==(const OSCArgument &other) const;

private:
    static OSCArgument integral(Type type, quint64 bits);
    static OSCArgument floating(Type type, double value);
    static OSCArgument textual(Type type, const QString &value);
};

struct OSCMessage {
    QString address;
    std::vector<OSCArgument> arguments;
    bool operator==(const OSCMessage &) const = default;
};

struct OSCPacket;

struct OSCBundle {
    OSCTimeTag timeTag;
    std::vector<OSCPacket> elements;
    bool operator==(const OSCBundle &other) const;
};

struct OSCPacket {
    std::variant<OSCMessage, OSCBundle> value;

    // Each message with the time tag that governs it, in order: a lone message runs at once,
    // a nested bundle's messages carry the nested bundle's own tag.
    std::vector<std::pair<OSCMessage, OSCTimeTag>> flattened() const;
    bool operator==(const OSCPacket &) const = default;
};

inline bool OSCBundle::operator==(const OSCBundle &other) const
{
    return timeTag == other.timeTag && elements == other.elements;
}
