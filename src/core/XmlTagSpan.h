#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Follows a document's bytes as they are handed on and tells how far the current tag runs: from
// its "<" to its ">", attribute values included, while comments, character data, processing
// instructions and text are not tags. The stream reader checks each attribute of a tag against
// every one before it, so one tag of many attributes costs it time that grows with the square of
// the tag; measuring the tag before the reader sees it keeps that cost bounded.
class XmlTagSpan {
public:
    // How many bytes of `bytes` may be handed on before the current tag passes `limit` bytes;
    // all of them when none does.
    qsizetype within(QByteArrayView bytes, qsizetype limit);

private:
    enum class State { text, opened, tag, quoted, comment, characterData, instruction };

    void step(char c);
    void enterMarkup(char c);

    State state_ = State::text;
    char quote_ = 0;
    // What follows "<" until it says what kind of markup it opens.
    QByteArray opening_;
    // The last two bytes of a comment or character data, to find their ends.
    char before_[2] = {0, 0};
    qsizetype tagBytes_ = 0;
};
