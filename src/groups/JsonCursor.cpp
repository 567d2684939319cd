#include "groups/JsonCursor.h"

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

}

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
    : m_begin(text.data())
    , m_at(text.data())
    , m_end(text.data() + text.size())
{
}

void JsonCursor::rewind(Mark mark)
{
    m_at = mark.at;
    m_depth = mark.depth;
}

bool JsonCursor::fail(const char *problem)
{
    if (m_error.isNull())
        m_error = QStringLiteral("The file is not valid JSON: %1 at offset %2.")
                      .arg(QLatin1StringView(problem))
                      .arg(m_at - m_begin);
    return false;
}

bool JsonCursor::beginDocument()
{
    // The library skips a byte-order mark only when something follows it.
    if (m_end - m_at > 3 && std::memcmp(m_at, "\xEF\xBB\xBF", 3) == 0)
        m_at += 3;
    if (peek() != '{')
        return fail("the file does not hold an object");
    return enter('{');
}

bool JsonCursor::endDocument()
{
    skipSpace();
    return m_at == m_end || fail("text follows the end of the object");
}

bool JsonCursor::takeExact(QByteArrayView bytes)
{
    if (m_end - m_at < bytes.size() || std::memcmp(m_at, bytes.data(), size_t(bytes.size())) != 0)
        return false;
    m_at += bytes.size();
    return true;
}

bool JsonCursor::enter(char open)
{
    if (!take(open))
        return false;
    if (++m_depth > depthLimit)
        return fail("the values are nested too deeply");
    return true;
}

bool JsonCursor::string(Text &text)
{
    if (!take('"'))
        return fail("a string was expected");
    const char *start = m_at;
    while (m_at < m_end && uchar(*m_at) < 0x80 && *m_at != '"' && *m_at != '\\')
        ++m_at;
    if (m_at < m_end && *m_at == '"') {
        text.ascii = QByteArrayView(start, m_at - start);
        text.plain = true;
        ++m_at;
        return true;
    }
    text.plain = false;
    text.decoded = QString::fromLatin1(start, m_at - start);
    while (m_at < m_end && *m_at != '"') {
        if (*m_at == '\\') {
            if (!escape(text.decoded))
                return false;
        } else if (uchar(*m_at) < 0x80) {
            text.decoded.append(QChar(uchar(*m_at++)));
        } else if (!utf8(text.decoded)) {
            return false;
        }
    }
    if (m_at == m_end)
        return fail("a string is not terminated");
    ++m_at;
    return true;
}

bool JsonCursor::escape(QString &out)
{
    ++m_at;
    if (m_at == m_end)
        return fail("a string is not terminated");
    const char code = *m_at++;
    switch (code) {
    case 'b': out.append(QChar(0x08)); return true;
    case 'f': out.append(QChar(0x0C)); return true;
    case 'n': out.append(QChar(0x0A)); return true;
    case 'r': out.append(QChar(0x0D)); return true;
    case 't': out.append(QChar(0x09)); return true;
    case 'u': break;
    default:
        // Any other escaped byte stands for itself, as the library reads it.
        out.append(QChar(uchar(code)));
        return true;
    }
    if (m_end - m_at < 4)
        return fail("an escape sequence is invalid");
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(*m_at++);
        if (digit < 0)
            return fail("an escape sequence is invalid");
        unit = char16_t(unit * 16 + digit);
    }
    out.append(QChar(unit));
    return true;
}

bool JsonCursor::utf8(QString &out)
{
    const uchar lead = uchar(*m_at);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (lead < 0xC2 || lead > 0xF4 || m_end - m_at <= extra)
        return fail("a string is not valid UTF-8");
    char32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const uchar byte = uchar(m_at[i]);
        if (!isContinuation(byte))
            return fail("a string is not valid UTF-8");
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return fail("a string is not valid UTF-8");
    m_at += extra + 1;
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
    const char *start = m_at;
    bool whole = true;
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    if (m_at < m_end && *m_at == '0')
        ++m_at;
    else
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        for (; m_at < m_end && isDigit(*m_at); ++m_at)
            whole = whole && *m_at == '0';
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        whole = false;
        ++m_at;
        if (m_at < m_end && (*m_at == '-' || *m_at == '+'))
            ++m_at;
        while (m_at < m_end && isDigit(*m_at))
            ++m_at;
    }
    if (m_at == m_end)
        return fail("a number ends the file");
    const QByteArray spelling = QByteArray::fromRawData(start, m_at - start);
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
