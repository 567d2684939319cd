#pragma once

#include "core/XmlTagSpan.h"

#include <QByteArrayView>
#include <QXmlStreamReader>

// A whole document from outside, read with the stream reader but handed to it a piece at a time,
// so that what the reader holds for it, and the time it takes, stay bounded: elements nested past
// `nestingLimit`, one token (a tag with its attributes, a text, a comment) longer than `tokenLimit`
// bytes, a tag longer than `tagLimit` or with more than `attributeLimit` attributes, or a document
// type that declares an entity or an attribute list, end the document with an error, as a syntax
// error would, and what was read before stands. The reader keeps some 260 bytes for every open
// element and some 240 for every attribute of the tag it reads, so a file of nothing but openings,
// or one tag of endless attributes, would make it hold 50 to 90 times the file; and it would expand
// each reference to a declared entity to as many as 4,096 characters.
class BoundedXmlReader {
public:
    // No file the application reads nests past a dozen levels.
    static constexpr int nestingLimit = 256;
    // The reader compares each attribute of a tag with every one before it: a tag of 16 KiB costs
    // it some 25 ms, one of 64 KiB half a second. No tag of a file the application reads comes
    // near it; texts, comments and character data may be as long as `tokenLimit`.
    static constexpr qsizetype tagLimit = 16 * 1024;
    // The same comparison within a tag of few bytes but many short attributes: tags of 256 cost it
    // some 950 instructions a byte, less than a document of empty elements (1,100), where one of
    // 1,900 cost 4,800. No element of a file the application reads carries more than a few dozen.
    static constexpr int attributeLimit = 256;

    BoundedXmlReader(QByteArrayView document, qsizetype tokenLimit);

    // The next token; past the last, or at a fault, the reader is at its end with the error.
    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return reader_.atEnd(); }
    // The token just read: its names, attributes and text, and the error at the end.
    QXmlStreamReader &reader() { return reader_; }

private:
    QByteArrayView document_;
    qsizetype tokenLimit_;
    qsizetype fed_ = 0;
    qsizetype sinceToken_ = 0;
    int depth_ = 0;
    XmlTagSpan tagSpan_;
    QXmlStreamReader reader_;

    QString stopSentence() const;
};
