#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Follows a document's bytes as they are handed on and tells how far the current tag runs: from
// its "<" to its ">", attribute values included, while comments, character data, processing
// instructions and text are not tags. A document type declaration counts as one tag, its own
// subset included, read as its grammar has it: a quote in a comment there opens nothing. The stream reader
// checks each attribute of a tag against every one before it, so one tag of many attributes costs it time
// that grows with the square of the tag; measuring the tag, and counting its attributes, before the reader
// sees it keeps that cost bounded. The reader expands an entity a subset declares (some 4,000 characters for
// a reference of three bytes) and adds a subset's attribute defaults to every element they name, so a
// subset that declares either stops the bytes handed on at that declaration.
class XmlTagSpan {
public:
    // Why the bytes handed on stopped short, if they did.
    enum class Stop { none, longTag, manyAttributes, declaration };

    // How many bytes of `bytes` may be handed on before the current tag passes `limit` bytes or
    // `attributeLimit` attributes, or a subset declares an entity or an attribute list; all of
    // them when none does.
    qsizetype within(QByteArrayView bytes, qsizetype limit, int attributeLimit);
    Stop stop() const { return stop_; }

private:
    enum class State {
        text,
        opened,
        tag,
        quoted,
        comment,
        characterData,
        instruction,
        // "<!DOCTYPE …>", and its own subset of declarations between "[" and "]"
        declaration,
        subset,
        subsetOpened,
        subsetComment,
        subsetInstruction,
        subsetDeclaration,
    };

    void step(char c);
    void enter(State state);
    void replay(State state);
    void enterMarkup(char c);
    void enterSubsetMarkup(char c);

    State state_ = State::text;
    State quotedIn_ = State::tag;
    char quote_ = 0;
    // What follows "<" until it says what kind of markup it opens.
    QByteArray opening_;
    // The last two bytes of a comment, character data or instruction, to find their ends.
    char before_[2] = {0, 0};
    // The bytes of the current tag or declaration so far, its subset's comments included.
    qsizetype tagBytes_ = 0;
    // The "=" of the current tag outside its values: one an attribute.
    int attributes_ = 0;
    bool refusedDeclaration_ = false;
    Stop stop_ = Stop::none;
};
