#include "core/JsonCursor.h"

#include "core/HexDigit.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::optional<int> JsonCursor::Number::int32() const
{
    constexpr qint64 low = std::numeric_limits<int>::min();
    constexpr qint64 high = std::numeric_limits<int>::max();
    if (whole)
        return integer >= low && integer <= high ? std::optional<int>(int(integer)) : std::nullopt;
    if (std::floor(real) != real || real < double(low) || real > double(high))
        return std::nullopt;
    return int(real);
}

bool JsonCursor::Text::operator==(QLatin1StringView name) const
{
    return plain ? ascii == QByteArrayView(name.data(), name.size()) : decoded == name;
}

QString JsonCursor::Text::toString() const
{
    return plain ? QString::fromLatin1(ascii) : decoded;
}

JsonCursor::JsonCursor(QByteArrayView text)
    : begin_(text.data())
    , at_(text.data())
    , end_(text.data() + text.size())
{ }

void JsonCursor::rewind(Mark mark)
{
    at_ = mark.at;
    depth_ = mark.depth;
}

bool JsonCursor::fail(const char *problem)
{
    if (error_.isNull())
        error_ = QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                     .arg(QLatin1StringView(problem))
                     .arg(at_ - begin_);
    return false;
}

bool JsonCursor::beginDocument()
{
    // The library skips a byte-order mark only when something follows it.
    if (end_ - at_ > 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0)
        at_ += 3;
    if (peek() != '{')
        return fail("the file does not hold an object");
    return enter('{');
}

bool JsonCursor::endDocument()
{
    skipSpace();
    return at_ == end_ || fail("text follows the end of the object");
}

bool JsonCursor::takeExact(QByteArrayView bytes)
{
    if (end_ - at_ < bytes.size() || std::memcmp(at_, bytes.data(), size_t(bytes.size())) != 0)
        return false;
    at_ += bytes.size();
    return true;
}

bool JsonCursor::enter(char open)
{
    if (!take(open))
        return false;
    if (++depth_ > depthLimit)
        return fail("the values are nested too deeply");
    return true;
}

bool JsonCursor::string(Text &text)
{
    if (!take('"'))
        return fail("a string was expected");
    const char *start = at_;
    while (at_ < end_ && uchar(*at_) < 0x80 && *at_ != '"' && *at_ != '\\')
        ++at_;
    if (at_ < end_ && *at_ == '"') {
        text.ascii = QByteArrayView(start, at_ - start);
        text.plain = true;
        ++at_;
        return true;
    }
    text.plain = false;
    text.decoded = QString::fromLatin1(start, at_ - start);
    while (at_ < end_ && *at_ != '"') {
        if (*at_ == '\\') {
            if (!escape(text.decoded))
                return false;
        } else if (uchar(*at_) < 0x80) {
            text.decoded.append(QChar(uchar(*at_++)));
        } else if (!utf8(text.decoded)) {
            return false;
        }
    }
    if (at_ == end_)
        return fail("a string is not terminated");
    ++at_;
    return true;
}

bool JsonCursor::escape(QString &out)
{
    ++at_;
    if (at_ == end_)
        return fail("a string is not terminated");
    const char code = *at_++;
    switch (code) {
    case 'b':
        out.append(QChar(0x08));
        return true;
    case 'f':
        out.append(QChar(0x0C));
        return true;
    case 'n':
        out.append(QChar(0x0A));
        return true;
    case 'r':
        out.append(QChar(0x0D));
        return true;
    case 't':
        out.append(QChar(0x09));
        return true;
    case 'u':
        break;
    default:
        // Any other escaped byte stands for itself, as the library reads it.
        out.append(QChar(uchar(code)));
        return true;
    }
    if (end_ - at_ < 4)
        return fail("an escape sequence is invalid");
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigit(*at_++);
        if (digit < 0)
            return fail("an escape sequence is invalid");
        unit = char16_t(unit * 16 + digit);
    }
    out.append(QChar(unit));
    return true;
}

bool JsonCursor::utf8(QString &out)
{
    const uchar lead = uchar(*at_);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (lead < 0xC2 || lead > 0xF4 || end_ - at_ <= extra)
        return fail("a string is not valid UTF-8");
    char32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const uchar byte = uchar(at_[i]);
        if (!isContinuation(byte))
            return fail("a string is not valid UTF-8");
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return fail("a string is not valid UTF-8");
    at_ += extra + 1;
    if (QChar::requiresSurrogates(code)) {
        out.append(QChar(QChar::highSurrogate(code)));
        out.append(QChar(QChar::lowSurrogate(code)));
    } else {
        out.append(QChar(char16_t(code)));
    }
    return true;
}

bool JsonCursor::name(Text &text)
{
    if (!string(text))
        return false;
    return take(':') || fail("a colon was expected after a member name");
}

bool JsonCursor::number(Number &number)
{
    skipSpace();
    // The spelling the library reads: optional minus, a zero or any run of digits (even none),
    // an optional fraction with any run of digits, an optional exponent. Its own conversion
    // then decides, so that exactly the same texts are numbers here.
    const char *start = at_;
    bool whole = true;
    if (at_ < end_ && *at_ == '-')
        ++at_;
    if (at_ < end_ && *at_ == '0')
        ++at_;
    else
        while (at_ < end_ && isDigit(*at_))
            ++at_;
    if (at_ < end_ && *at_ == '.') {
        ++at_;
        for (; at_ < end_ && isDigit(*at_); ++at_)
            whole = whole && *at_ == '0';
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
        whole = false;
        ++at_;
        if (at_ < end_ && (*at_ == '-' || *at_ == '+'))
            ++at_;
        while (at_ < end_ && isDigit(*at_))
            ++at_;
    }
    if (at_ == end_)
        return fail("a number ends the file");
    const QByteArray spelling = QByteArray::fromRawData(start, at_ - start);
    bool ok = false;
    if (whole) {
        number.integer = spelling.toLongLong(&ok);
        number.whole = ok;
        if (ok)
            return true;
    }
    number.real = spelling.toDouble(&ok);
    return ok || fail("a number is invalid");
}

bool JsonCursor::literal(QByteArrayView word)
{
    return takeExact(word) || fail("a value is invalid");
}

bool JsonCursor::null()
{
    skipSpace();
    return literal("null");
}

bool JsonCursor::skipValue()
{
    Text scratch;
    Number ignored;
    switch (peek()) {
    case '{':
        return enter('{') && skipContainer('}');
    case '[':
        return enter('[') && skipContainer(']');
    case '"':
        return string(scratch);
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    default:
        return number(ignored);
    }
}

bool JsonCursor::skipContainer(char close)
{
    if (!take(close)) {
        do {
            Text scratch;
            if (close == '}' && !name(scratch))
                return false;
            if (!skipValue())
                return false;
        } while (take(','));
        if (!take(close))
            return fail(close == '}' ? "an object is not terminated" : "an array is not terminated");
    }
    leave();
    return true;
}
