#include "sync/service/PeerRequestReader.h"

#include <algorithm>

namespace {

const QByteArrayView whoLine("WHO\n");

} // namespace

std::optional<PeerWire::Request> PeerRequestReader::append(QByteArrayView bytes)
{
    buffer_ += bytes;
    // Text that is not UTF-8 never becomes a request, however much follows.
    const QString text = utf8_.decode(bytes);
    if (utf8_.hasError())
        return std::nullopt;
    if (!buffer_.startsWith("WHO"))
        return PeerWire::parseRequest(buffer_);
    // A question is whole only once its value has closed, and no byte after that makes it one.
    if (buffer_.size() < whoLine.size() || !buffer_.startsWith(whoLine) || closed_)
        return std::nullopt;
    if (!questionClosed())
        return std::nullopt;
    closed_ = true;
    return PeerWire::parseRequest(buffer_);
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
