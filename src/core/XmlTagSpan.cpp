#include "core/XmlTagSpan.h"

namespace {

constexpr QByteArrayView commentOpening = "!--";
constexpr QByteArrayView characterDataOpening = "![CDATA[";

} // namespace

qsizetype XmlTagSpan::within(QByteArrayView bytes, qsizetype limit)
{
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        step(bytes[at]);
        if (tagBytes_ > limit)
            return at;
    }
    return bytes.size();
}

void XmlTagSpan::step(char c)
{
    const bool endsTwoByteClose = before_[0] == before_[1];
    switch (state_) {
    case State::text:
        if (c == '<') {
            state_ = State::opened;
            opening_.clear();
            tagBytes_ = 1;
        }
        return;
    case State::opened:
        enterMarkup(c);
        return;
    case State::tag:
        ++tagBytes_;
        if (c == '"' || c == '\'') {
            state_ = State::quoted;
            quote_ = c;
        } else if (c == '>') {
            state_ = State::text;
            tagBytes_ = 0;
        }
        return;
    case State::quoted:
        ++tagBytes_;
        if (c == quote_)
            state_ = State::tag;
        return;
    case State::comment:
        if (c == '>' && endsTwoByteClose && before_[1] == '-')
            state_ = State::text;
        break;
    case State::characterData:
        if (c == '>' && endsTwoByteClose && before_[1] == ']')
            state_ = State::text;
        break;
    case State::instruction:
        if (c == '>' && before_[1] == '?')
            state_ = State::text;
        break;
    }
    before_[0] = before_[1];
    before_[1] = c;
}

// After "<": a comment, character data and a processing instruction are read as text is; anything
// else is a tag, counted from its "<".
void XmlTagSpan::enterMarkup(char c)
{
    ++tagBytes_;
    opening_.append(c);
    const auto leaveTag = [this](State state) {
        state_ = state;
        tagBytes_ = 0;
        before_[0] = before_[1] = 0;
    };
    if (opening_ == "?")
        return leaveTag(State::instruction);
    if (opening_ == commentOpening)
        return leaveTag(State::comment);
    if (opening_ == characterDataOpening)
        return leaveTag(State::characterData);
    if (commentOpening.startsWith(opening_) || characterDataOpening.startsWith(opening_))
        return;
    // Not a comment or character data after all: what was read is the tag's, and may already
    // have opened a quote or closed it.
    const QByteArray read = opening_;
    state_ = State::tag;
    tagBytes_ = 1;
    for (const char byte : read)
        step(byte);
}
