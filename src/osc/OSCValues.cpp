/*
 * Builds OSC arguments, compares and converts them, and flattens nested packets. An argument
 * carries its type and one field per family of values: bits, real, text, bytes or elements. The
 * factories fill the field that belongs to the type, and the readers choose the field by the type,
 * so the two must agree.
 */
#include "osc/OSCValues.h"

#include <cmath>

OSCArgument OSCArgument::integral(Type type, quint64 bits)
{
    OSCArgument argument;
    argument.type = type;
    argument.bits = bits;
    return argument;
}

OSCArgument OSCArgument::floating(Type type, double value)
{
    OSCArgument argument;
    argument.type = type;
    argument.real = value;
    return argument;
}

OSCArgument OSCArgument::textual(Type type, const QString &value)
{
    OSCArgument argument;
    argument.type = type;
    argument.text = value;
    return argument;
}

OSCArgument OSCArgument::blob(const QByteArray &value)
{
    OSCArgument argument;
    argument.type = Type::blob;
    argument.bytes = value;
    return argument;
}

OSCArgument OSCArgument::array(std::vector<OSCArgument> elements)
{
    OSCArgument argument;
    argument.type = Type::array;
    argument.elements = std::move(elements);
    return argument;
}

std::optional<qint64> OSCArgument::wholeNumber() const
{
    switch (type) {
    case Type::int32:
        return asInt32();
    case Type::int64:
        return asInt64();
    case Type::float32:
    case Type::double_:
        // 2^63 itself does not fit; every double below it that has no fraction does.
        if (std::isfinite(real) && std::trunc(real) == real && real >= -9223372036854775808.0 &&
            real < 9223372036854775808.0)
            return qint64(real);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The type counts as well as the value: an int32 5 and an int64 5 differ. Floats compare as
// numbers, so a NaN does not equal itself.
bool OSCArgument::operator==(const OSCArgument &other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Type::float32:
    case Type::double_:
        return real == other.real;
    case Type::string:
    case Type::symbol:
        return text == other.text;
    case Type::blob:
        return bytes == other.bytes;
    case Type::array:
        return elements == other.elements;
    default:
        return bits == other.bits;
    }
}

// Walks depth first and keeps the order of the packet. Each message gets the time tag of its
// nearest bundle: a bundle t1 with A, a bundle t2 holding B, and C gives A at t1, B at t2, C at
// t1. A message outside a bundle gets a default tag.
std::vector<std::pair<OSCMessage, OSCTimeTag>> OSCPacket::flattened() const
{
    std::vector<std::pair<OSCMessage, OSCTimeTag>> pairs;
    if (const auto *message = std::get_if<OSCMessage>(&value)) {
        pairs.emplace_back(*message, OSCTimeTag{});
        return pairs;
    }
    const auto &bundle = std::get<OSCBundle>(value);
    for (const OSCPacket &element : bundle.elements) {
        if (const auto *message = std::get_if<OSCMessage>(&element.value)) {
            pairs.emplace_back(*message, bundle.timeTag);
        } else {
            auto inner = element.flattened();
            std::move(inner.begin(), inner.end(), std::back_inserter(pairs));
        }
    }
    return pairs;
}
