#pragma once

#include "core/XmlTagSpan.h"

#include <QByteArrayView>
#include <QXmlStreamReader>

// A whole document from outside, read with the stream reader but handed to it a piece at a time,
// so that what the reader holds for it stays bounded: elements nested past `nestingLimit`, or one
// token (a tag with its attributes, a text, a comment) longer than `tokenLimit` bytes, or a tag
// longer than `tagLimit`, end the document with an error, as a syntax error would, and what was read before
// stands. The reader keeps some 260 bytes for every open element and some 240 for every attribute of the tag
// it reads, so a file of nothing but openings, or one tag of endless attributes, would make it hold 50 to 90
// times the file.
class BoundedXmlReader {
public:
    // No file the application reads nests past a dozen levels.
    static constexpr int nestingLimit = 256;
    // The reader compares each attribute of a tag with every one before it: a tag of 16 KiB costs
    // it some 25 ms, one of 64 KiB half a second. No tag of a file the application reads comes
    // near it; texts, comments and character data may be as long as `tokenLimit`.
    static constexpr qsizetype tagLimit = 16 * 1024;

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
    bool tagTooLong_ = false;
    QXmlStreamReader reader_;
};
