#include "core/XmlTagSpan.h"

namespace {

constexpr QByteArrayView commentOpening = "!--";
constexpr QByteArrayView characterDataOpening = "![CDATA[";
// The declarations of a subset that change what the reader hands on: its entities, expanded
// where they are referred to, and its attribute lists, whose defaults join every element named.
constexpr QByteArrayView refusedOpenings[] = {"!ENTITY", "!ATTLIST"};

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

qsizetype XmlTagSpan::within(QByteArrayView bytes, qsizetype limit, int attributeLimit)
{
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        step(bytes[at]);
        if (tagBytes_ > limit)
            stop_ = Stop::longTag;
        else if (attributes_ > attributeLimit)
            stop_ = Stop::manyAttributes;
        else if (refusedDeclaration_)
            stop_ = Stop::declaration;
        if (stop_ != Stop::none)
            return at;
    }
    return bytes.size();
}

void XmlTagSpan::step(char c)
{
    const bool endsTwoByteClose = before_[0] == before_[1];
    if (state_ != State::text && state_ != State::comment && state_ != State::characterData &&
        state_ != State::instruction)
        ++tagBytes_;
    switch (state_) {
    case State::text:
        if (c == '<') {
            state_ = State::opened;
            opening_.clear();
            tagBytes_ = 1;
            attributes_ = 0;
        }
        return;
    case State::opened:
        enterMarkup(c);
        return;
    case State::tag:
    case State::declaration:
    case State::subsetDeclaration:
        if (isQuote(c)) {
            quotedIn_ = state_;
            quote_ = c;
            state_ = State::quoted;
        } else if (c == '=' && state_ == State::tag) {
            ++attributes_;
        } else if (c == '[' && state_ == State::declaration) {
            state_ = State::subset;
        } else if (c == '>') {
            state_ = state_ == State::subsetDeclaration ? State::subset : State::text;
            if (state_ == State::text)
                tagBytes_ = 0;
        }
        return;
    case State::quoted:
        if (c == quote_)
            state_ = quotedIn_;
        return;
    case State::subset:
        // Between the declarations of a document type's own subset, a quote is no literal: only
        // a declaration's values are quoted, and comments and instructions hold any character.
        if (c == '<') {
            state_ = State::subsetOpened;
            opening_.clear();
        } else if (c == ']') {
            state_ = State::declaration;
        }
        return;
    case State::subsetOpened:
        enterSubsetMarkup(c);
        return;
    case State::comment:
    case State::subsetComment:
        if (c == '>' && endsTwoByteClose && before_[1] == '-')
            state_ = state_ == State::comment ? State::text : State::subset;
        break;
    case State::characterData:
        if (c == '>' && endsTwoByteClose && before_[1] == ']')
            state_ = State::text;
        break;
    case State::instruction:
    case State::subsetInstruction:
        if (c == '>' && before_[1] == '?')
            state_ = state_ == State::instruction ? State::text : State::subset;
        break;
    }
    before_[0] = before_[1];
    before_[1] = c;
}

void XmlTagSpan::enter(State state)
{
    state_ = state;
    before_[0] = before_[1] = 0;
}

// Hands what followed "<" on to the markup it turned out to open, which may already have opened a
// quote or closed it; the bytes were counted once already.
void XmlTagSpan::replay(State state)
{
    const QByteArray read = opening_;
    state_ = state;
    tagBytes_ -= read.size();
    for (const char byte : read)
        step(byte);
}

// After "<": a comment, character data and a processing instruction are read as text is; a
// declaration ("<!DOCTYPE …") and anything else is a tag, counted from its "<".
void XmlTagSpan::enterMarkup(char c)
{
    opening_.append(c);
    if (opening_ == "?") {
        tagBytes_ = 0;
        return enter(State::instruction);
    }
    if (opening_ == commentOpening || opening_ == characterDataOpening) {
        tagBytes_ = 0;
        return enter(opening_ == commentOpening ? State::comment : State::characterData);
    }
    if (commentOpening.startsWith(opening_) || characterDataOpening.startsWith(opening_))
        return;
    if (opening_.startsWith('!')) {
        // "!" opens nothing quoted or bracketed; what came after it is the declaration's.
        opening_.remove(0, 1);
        return replay(State::declaration);
    }
    replay(State::tag);
}

// After "<" in a document type's subset: a comment or an instruction, or a declaration of an
// element, attribute list, entity or notation.
void XmlTagSpan::enterSubsetMarkup(char c)
{
    opening_.append(c);
    if (opening_ == "?")
        return enter(State::subsetInstruction);
    if (opening_ == commentOpening)
        return enter(State::subsetComment);
    bool refusedSoFar = false;
    for (const QByteArrayView refused : refusedOpenings) {
        refusedDeclaration_ = refusedDeclaration_ || opening_ == refused;
        refusedSoFar = refusedSoFar || refused.startsWith(opening_);
    }
    if (refusedDeclaration_ || commentOpening.startsWith(opening_) || refusedSoFar)
        return;
    replay(State::subsetDeclaration);
}
