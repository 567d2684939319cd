/*
 * Translates between OSC datagrams and packet values. Decoding goes from decodePacket to a message
 * or a bundle, and a bundle leads back to decodePacket for nested elements, while a Reader hands
 * out bytes only after checking that they are there. Encoding appends to one byte array: address,
 * type tags, then values. Numbers are big-endian and items are filled with zeros to a multiple of
 * four bytes, so both directions rely on starting at such a boundary.
 */
#include "osc/OSCCodec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace {

using Kind = OSCDecodeError::Kind;
using Error = OSCDecodeError;
template <typename T>
using Result = std::expected<T, Error>;

// The outer argument list counts as one level, so as many as maxDepth arrays may be open at once.
constexpr int maxArrayLists = OSCCodec::maxDepth + 1;

// A cursor over one slice of the datagram; it only moves forward.
class Reader {
public:
    Reader(const char *begin, const char *end)
        : at_(begin)
        , end_(end)
    { }

    qsizetype left() const { return end_ - at_; }
    bool atEnd() const { return at_ == end_; }
    // Does no check of its own: call it only when the reader is not at its end.
    char peek() const { return *at_; }

    Result<const char *> take(qsizetype count)
    {
        // A refused request leaves the cursor where it was.
        if (count < 0 || count > left())
            return std::unexpected(Error::of(Kind::truncated));
        const char *start = at_;
        at_ += count;
        return start;
    }

    Result<quint32> uint32()
    {
        auto bytes = take(4);
        if (!bytes)
            return std::unexpected(bytes.error());
        // Reads from any address, so the datagram need not be aligned in memory.
        return qFromBigEndian<quint32>(*bytes);
    }

    Result<quint64> uint64()
    {
        auto bytes = take(8);
        if (!bytes)
            return std::unexpected(bytes.error());
        return qFromBigEndian<quint64>(*bytes);
    }

    Result<QString> string()
    {
        auto bytes = rawString();
        if (!bytes)
            return std::unexpected(bytes.error());
        return text(*bytes);
    }

    // A string's bytes, checked as UTF-8 but not copied.
    Result<QByteArrayView> rawString()
    {
        const auto *zero = static_cast<const char *>(std::memchr(at_, 0, size_t(left())));
        if (!zero)
            return std::unexpected(Error::of(Kind::unterminatedString));
        // The text ends at the first zero, and the step covers that zero and the filling: length 3
        // takes 4 bytes, length 4 takes 8, and an empty text takes 4. The filling's content is not
        // looked at.
        const qsizetype length = zero - at_;
        auto bytes = take((length + 4) & ~qsizetype(3));
        if (!bytes)
            return std::unexpected(bytes.error());
        const QByteArrayView view(*bytes, length);
        if (!isAscii(view) && !text(view))
            return std::unexpected(Error::of(Kind::invalidUTF8));
        // The view points into the datagram and is good only as long as those bytes are.
        return view;
    }

    Result<QByteArray> blob()
    {
        auto size = uint32();
        if (!size)
            return std::unexpected(size.error());
        // The size is a signed number in OSC, so one with the top bit set is negative and refused.
        // The comparison with what is left comes before the cursor moves.
        if (*size & 0x80000000u || qsizetype(*size) > left())
            return std::unexpected(Error::of(Kind::badBlobSize));
        const char *start = at_;
        at_ += *size;
        // Passes over the filling, which the size does not include: 5 bytes are followed by 3, and
        // 8 by none.
        if (!take((4 - (*size & 3)) & 3))
            return std::unexpected(Error::of(Kind::truncated));
        return QByteArray(start, qsizetype(*size));
    }

private:
    static bool isAscii(QByteArrayView bytes)
    {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    }

    static Result<QString> text(QByteArrayView bytes)
    {
        if (isAscii(bytes))
            return QString::fromLatin1(bytes);
        // Stateless makes a character cut off at the end of the text an error; otherwise the
        // decoder would wait for the rest of it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = decoder(bytes);
        if (decoder.hasError())
            return std::unexpected(Error::of(Kind::invalidUTF8));
        return decoded;
    }

    const char *at_;
    const char *end_;
};

// Declared ahead because bundles and packets call each other.
Result<OSCPacket> decodePacket(Reader reader, int depth, QList<OSCCodec::Discarded> *discarded);

// Reads one value into an argument made in place, so that nothing is moved per argument.
std::optional<Error> readValue(Reader &reader, char tag, OSCArgument &into)
{
    using Type = OSCArgument::Type;
    switch (tag) {
    case 'i':
    case 'r':
    case 'm':
    case 'c':
    case 'f': {
        auto value = reader.uint32();
        if (!value)
            return value.error();
        into.type = tag == 'i' ? Type::int32
            : tag == 'r'       ? Type::rgba
            : tag == 'm'       ? Type::midi
            : tag == 'c'       ? Type::char_
                               : Type::float32;
        // An int32 is widened with its sign, so FFFFFFFF on the wire becomes -1 in 64 bits as
        // well. A char keeps its lowest byte alone, and a float is held as a double, which loses
        // nothing.
        if (tag == 'f')
            into.real = std::bit_cast<float>(*value);
        else
            into.bits = tag == 'i' ? quint64(qint64(qint32(*value))) : tag == 'c' ? (*value & 0xff) : *value;
        return std::nullopt;
    }
    case 'h':
    case 't':
    case 'd': {
        auto value = reader.uint64();
        if (!value)
            return value.error();
        into.type = tag == 'h' ? Type::int64 : tag == 't' ? Type::timeTag : Type::double_;
        if (tag == 'd')
            into.real = std::bit_cast<double>(*value);
        else
            into.bits = *value;
        return std::nullopt;
    }
    case 's':
    case 'S': {
        auto text = reader.string();
        if (!text)
            return text.error();
        into.type = tag == 's' ? Type::string : Type::symbol;
        into.text = std::move(*text);
        return std::nullopt;
    }
    case 'b': {
        auto bytes = reader.blob();
        if (!bytes)
            return bytes.error();
        into.type = Type::blob;
        into.bytes = std::move(*bytes);
        return std::nullopt;
    }
    // These tags carry their whole meaning in the letter and take no bytes from the data.
    case 'T':
    case 'F':
        into.type = Type::bool_;
        into.bits = tag == 'T' ? 1 : 0;
        return std::nullopt;
    case 'N':
        into.type = Type::null;
        return std::nullopt;
    case 'I':
        into.type = Type::impulse;
        return std::nullopt;
    default:
        // The length of an unknown value cannot be told, so nothing after it in the message could
        // be read either. The error carries the letter.
        return OSCDecodeError{Kind::unknownTypeTag, 0, quint8(tag)};
    }
}

// The arguments a type tag text announces, arrays nested through a stack of lists.
Result<std::vector<OSCArgument>> readArguments(Reader &reader, QByteArrayView tags)
{
    std::vector<OSCArgument> outer;
    // One more than needed at most, as the tags include the leading comma; elements of arrays go
    // to lists of their own.
    outer.reserve(size_t(tags.size()));
    // The arrays still open, innermost last; most messages open none, and this stays empty.
    std::vector<std::vector<OSCArgument>> open;
    // Starts after the comma. The tags ,i[ff]s give three arguments: an integer, an array of two
    // floats and a string.
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const char tag = tags.at(i);
        // Looked up anew for each tag, because opening or closing an array changes which list is
        // innermost and may move the lists in memory.
        std::vector<OSCArgument> &top = open.empty() ? outer : open.back();
        if (tag == '[') {
            if (open.size() + 1 >= size_t(maxArrayLists))
                return std::unexpected(Error::of(Kind::tooDeep));
            open.emplace_back();
        } else if (tag == ']') {
            if (open.empty())
                return std::unexpected(Error::of(Kind::unbalancedArray));
            // The finished list is moved out before it is popped, and then becomes one argument of
            // the list around it.
            OSCArgument array = OSCArgument::array(std::move(open.back()));
            open.pop_back();
            (open.empty() ? outer : open.back()).push_back(std::move(array));
        } else {
            if (const auto error = readValue(reader, tag, top.emplace_back()))
                return std::unexpected(*error);
        }
    }
    if (!open.empty())
        return std::unexpected(Error::of(Kind::unbalancedArray));
    // The tags must account for all of the data; bytes left over mean that the two do not match.
    if (!reader.atEnd())
        return std::unexpected(Error::of(Kind::trailingBytes));
    return outer;
}

// The address is stored as soon as it proves valid, so a caller still has it when the arguments
// fail. The reader is a copy, and the caller's cursor stays put.
Result<OSCMessage> decodeMessage(Reader reader, QString *address)
{
    auto path = reader.string();
    if (!path)
        return std::unexpected(path.error());
    if (!path->startsWith(u'/'))
        return std::unexpected(Error::of(Kind::badAddress));
    *address = *path;
    OSCMessage message{*path, {}};
    // An address with nothing after it is accepted as a message without arguments.
    if (reader.atEnd())
        return message;
    auto tags = reader.rawString();
    if (!tags)
        return std::unexpected(tags.error());
    if (!tags->startsWith(','))
        return std::unexpected(Error::of(Kind::badTypeTags));
    auto arguments = readArguments(reader, *tags);
    if (!arguments)
        return std::unexpected(arguments.error());
    message.arguments = std::move(*arguments);
    return message;
}

Result<OSCPacket> decodeBundle(Reader reader, int depth, QList<OSCCodec::Discarded> *discarded)
{
    // The outermost bundle has depth 0 and each nested one adds 1, which bounds the recursion a
    // datagram can cause.
    if (depth >= OSCCodec::maxDepth)
        return std::unexpected(Error::of(Kind::tooDeep));
    auto head = reader.string();
    if (!head || *head != u"#bundle")
        return std::unexpected(Error::of(Kind::badBundle));
    auto tag = reader.uint64();
    if (!tag)
        return std::unexpected(tag.error());
    OSCBundle bundle{OSCTimeTag{*tag}, {}};
    while (!reader.atEnd()) {
        auto size = reader.uint32();
        if (!size)
            return std::unexpected(size.error());
        const qint32 length = qint32(*size);
        // A length of 0 would give an empty element, and one that is not a multiple of four would
        // put the following elements out of step. After this check the take below cannot fail.
        if (length <= 0 || length % 4 != 0 || length > reader.left())
            return std::unexpected(Error::of(Kind::badElementSize));
        const char *start = *reader.take(length);
        Reader element(start, start + length);
        // With a list to report to, a message whose type tag is unknown is noted there and left
        // out, and the bundle goes on with the next element, whose place is known from the size.
        // Other errors fail the whole bundle, and entries noted before that stay in the list.
        if (discarded && element.peek() == '/') {
            QString address;
            auto message = decodeMessage(element, &address);
            if (!message && message.error().kind == Kind::unknownTypeTag) {
                discarded->append({address, message.error()});
                continue;
            }
            if (!message)
                return std::unexpected(message.error());
            bundle.elements.push_back(OSCPacket{std::move(*message)});
            continue;
        }
        // Nested bundles come here, as do messages when there is no list; then an unknown tag
        // fails the whole bundle.
        auto packet = decodePacket(element, depth + 1, discarded);
        if (!packet)
            return std::unexpected(packet.error());
        bundle.elements.push_back(std::move(*packet));
    }
    return OSCPacket{std::move(bundle)};
}

Result<OSCPacket> decodePacket(Reader reader, int depth, QList<OSCCodec::Discarded> *discarded)
{
    if (reader.atEnd())
        return std::unexpected(Error::of(Kind::empty));
    // The first character alone decides; decodeBundle checks the full word.
    if (reader.peek() == '#')
        return decodeBundle(reader, depth, discarded);
    if (reader.peek() != '/')
        return std::unexpected(Error::of(Kind::notOSC));
    QString address;
    // A message that is not inside a bundle has no neighbours to save, so an unknown tag in it is
    // an error even when a list was given.
    auto message = decodeMessage(reader, &address);
    if (!message)
        return std::unexpected(message.error());
    return OSCPacket{std::move(*message)};
}

void writeUInt32(quint32 value, QByteArray &into)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    into.append(bytes, 4);
}

void writeUInt64(quint64 value, QByteArray &into)
{
    writeUInt32(quint32(value >> 32), into);
    writeUInt32(quint32(value), into);
}

void pad(QByteArray &into)
{
    // Counts from the start of the array and not of the item, so the array must have stood at a
    // multiple of four when the item began. A size of 6 gets 2 zeros, a size of 8 none.
    into.append((4 - (into.size() & 3)) & 3, '\0');
}

void writeString(const QString &text, QByteArray &into)
{
    // Addresses, labels and words are mostly ASCII: those go straight in, without a copy.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const qsizetype start = into.size();
        into.resize(start + text.size());
        char *out = into.data() + start;
        for (QChar c : text)
            *out++ = char(c.unicode());
        // Text is cut at its first zero character, since a reader would end the string there and
        // take the rest for other data. The search begins at start because earlier items contain
        // zeros.
        const qsizetype zero = into.indexOf('\0', start);
        if (zero >= 0)
            into.truncate(zero);
        into.append('\0');
        // The closing zero is added first, then the filling: "/a" takes 4 bytes and "/abc" takes
        // 8.
        pad(into);
        return;
    }
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    into.append(bytes);
    into.append('\0');
    pad(into);
}

void appendTags(const OSCArgument &argument, QByteArray &tags)
{
    using Type = OSCArgument::Type;
    // Indexed by the numeric value of the argument's type, so the letters must keep the same order
    // as OSCArgument::Type.
    static constexpr char letters[] = "ifsbhtdScrmTF[NI";
    switch (argument.type) {
    case Type::bool_:
        tags.append(argument.asBool() ? 'T' : 'F');
        return;
    case Type::array:
        tags.append('[');
        // Arrays exist only in the tags, as brackets. writeValue must visit the elements in this
        // same order, or values would be read under the wrong letters.
        for (const OSCArgument &element : argument.elements)
            appendTags(element, tags);
        tags.append(']');
        return;
    case Type::null:
        tags.append('N');
        return;
    case Type::impulse:
        tags.append('I');
        return;
    default:
        tags.append(letters[int(argument.type)]);
    }
}

void writeValue(const OSCArgument &argument, QByteArray &into)
{
    using Type = OSCArgument::Type;
    switch (argument.type) {
    case Type::int32:
    case Type::char_:
    case Type::rgba:
    case Type::midi:
        // Drops the upper half: an int32 of -1, all ones in 64 bits, goes out as FFFFFFFF.
        writeUInt32(quint32(argument.bits), into);
        return;
    case Type::float32:
        writeUInt32(std::bit_cast<quint32>(float(argument.real)), into);
        return;
    case Type::int64:
    case Type::timeTag:
        writeUInt64(argument.bits, into);
        return;
    case Type::double_:
        writeUInt64(std::bit_cast<quint64>(argument.real), into);
        return;
    case Type::string:
    case Type::symbol:
        writeString(argument.text, into);
        return;
    case Type::blob:
        // The size is that of the content without its filling: 5 bytes take 4 for the size, 5 and
        // then 3 zeros, 12 in all.
        writeUInt32(quint32(argument.bytes.size()), into);
        into.append(argument.bytes);
        pad(into);
        return;
    case Type::array:
        for (const OSCArgument &element : argument.elements)
            writeValue(element, into);
        return;
    // The remaining types are told by their tag alone and write no bytes.
    default:
        return;
    }
}

} // namespace

std::expected<OSCPacket, OSCDecodeError> OSCCodec::decode(const QByteArray &bytes,
                                                          QList<Discarded> *discarded)
{
    if (bytes.isEmpty())
        return std::unexpected(Error::of(Kind::empty));
    // Checked once for the whole datagram; the error carries the size found.
    if (bytes.size() % 4 != 0)
        return std::unexpected(OSCDecodeError{Kind::notMultipleOfFour, bytes.size(), 0});
    return decodePacket(Reader(bytes.constData(), bytes.constData() + bytes.size()), 0, discarded);
}

void OSCCodec::write(const OSCMessage &message, QByteArray &into)
{
    writeString(message.address, into);
    // All tags stand before the first value, so the arguments are gone through twice. Without
    // arguments the comma is still written, as 4 bytes with its filling.
    QByteArray tags(1, ',');
    for (const OSCArgument &argument : message.arguments)
        appendTags(argument, tags);
    into.append(tags);
    into.append('\0');
    pad(into);
    for (const OSCArgument &argument : message.arguments)
        writeValue(argument, into);
}

void OSCCodec::write(const OSCPacket &packet, QByteArray &into)
{
    if (const auto *message = std::get_if<OSCMessage>(&packet.value)) {
        write(*message, into);
        return;
    }
    const auto &bundle = std::get<OSCBundle>(packet.value);
    // The eight bytes include the closing zero and need no filling.
    into.append("#bundle\0", 8);
    writeUInt64(bundle.timeTag.raw, into);
    for (const OSCPacket &element : bundle.elements) {
        // The element's size goes before it: written in place once the element is.
        const qsizetype sizeAt = into.size();
        // Holds the place of the size. Its position is kept as an offset, because writing the
        // element may move the array in memory.
        writeUInt32(0, into);
        write(element, into);
        // Leaves out the size field itself: with sizeAt at 16 and the array grown to 32, the
        // element has 12 bytes.
        qToBigEndian(quint32(into.size() - sizeAt - 4), into.data() + sizeAt);
    }
}

QByteArray OSCCodec::encode(const OSCMessage &message)
{
    QByteArray bytes;
    // Only a starting room that spares short messages repeated growth; longer ones still grow the
    // array.
    bytes.reserve(128);
    write(message, bytes);
    return bytes;
}
