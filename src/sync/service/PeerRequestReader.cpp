#include "sync/service/PeerRequestReader.h"

#include <algorithm>

namespace {

const QByteArrayView whoLine("WHO\n");
const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

qsizetype utf8Length(QChar c)
{
    return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

} // namespace

std::optional<PeerWire::Request> PeerRequestReader::append(QByteArrayView bytes)
{
    if (given_)
        return std::nullopt;
    buffer_ += bytes;
    // Text that is not UTF-8 never becomes a request, however much follows.
    const QString text = utf8_.decode(bytes);
    if (utf8_.hasError())
        return std::nullopt;
    skipLeadingSpace(text);
    std::optional<PeerWire::Request> request = buffer_.startsWith("WHO") ? question() : verb();
    if (request)
        given_ = true;
    return request;
}

// The white space before a verb decides nothing but that it is there, so the verb is read from
// one space in its place; a byte order mark alone stays as it came.
std::optional<PeerWire::Request> PeerRequestReader::verb()
{
    const QByteArrayView kept = leadingSpace_ ? QByteArrayView(" ")
        : leadingBytes_ > 0                   ? byteOrderMark
                                              : QByteArrayView();
    QByteArray rest = kept.toByteArray();
    rest += QByteArrayView(buffer_).sliced(leadingBytes_);
    return PeerWire::parseRequest(rest);
}

std::optional<PeerWire::Request> PeerRequestReader::question()
{
    // A question is whole only once its value has closed, and no byte after that makes it one.
    if (buffer_.size() < whoLine.size() || !buffer_.startsWith(whoLine) || !questionClosed())
        return std::nullopt;
    std::optional<PeerWire::Request> request = PeerWire::parseRequest(buffer_);
    // A question that closed without making a request never becomes one.
    given_ = true;
    return request;
}

void PeerRequestReader::skipLeadingSpace(const QString &text)
{
    for (qsizetype at = 0; leading_ && at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c.isSpace()) {
            leadingSpace_ = true;
        } else if (!(c == QChar::ByteOrderMark && leadingBytes_ == 0)) {
            leading_ = false;
            break;
        }
        leadingBytes_ += utf8Length(c);
    }
}

bool PeerRequestReader::questionClosed()
{
    for (qsizetype at = std::max(scanned_, whoLine.size()); at < buffer_.size(); ++at) {
        const char c = buffer_.at(at);
        if (inString_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                inString_ = false;
            continue;
        }
        if (c == '"') {
            inString_ = true;
        } else if (c == '{' || c == '[') {
            ++depth_;
            opened_ = true;
        } else if ((c == '}' || c == ']') && --depth_ <= 0 && opened_) {
            scanned_ = at + 1;
            return true;
        }
    }
    scanned_ = buffer_.size();
    return false;
}
