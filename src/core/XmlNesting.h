#pragma once

#include <QXmlStreamReader>

// How deep a document from outside may nest its elements. The stream reader keeps every open
// element, some 260 bytes for a three-byte "<a>", so a file of nothing but openings would make
// it hold 88 times the file; no file the application reads nests past a dozen levels.
inline constexpr int xmlNestingLimit = 256;

// The reader's next token, counting open elements in `depth`; an element past the limit ends the
// document with an error, as a syntax error would, so what was read before it stands.
QXmlStreamReader::TokenType readNextWithin(QXmlStreamReader &reader, int &depth);
