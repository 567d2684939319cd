/*
 * Words each kind of decode failure as one English sentence, filling in the datagram's length or
 * the offending tag for the two kinds that carry them.
 */
#include "osc/OSCDecodeError.h"

QString OSCDecodeError::description() const
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a new Kind that has no sentence yet.
    switch (kind) {
    case Kind::notMultipleOfFour:
        return QStringLiteral("packet is %1 bytes — OSC packets are always a multiple of 4").arg(length);
    case Kind::unknownTypeTag:
        // The tag byte is taken as a character code, so 0x78 shows as 'x'.
        return QStringLiteral("unknown type tag '") + QChar(tag) +
            QStringLiteral(
                   "' — its size is unknown, so the rest of the message cannot be read and it is discarded");
    case Kind::empty:
        return QStringLiteral("empty packet");
    case Kind::notOSC:
        return QStringLiteral("not OSC — a packet starts with '/' or '#bundle'");
    case Kind::truncated:
        return QStringLiteral("packet ends in the middle of a value");
    case Kind::unterminatedString:
        return QStringLiteral("a string has no terminating null");
    case Kind::invalidUTF8:
        return QStringLiteral("a string is not valid UTF-8");
    case Kind::badAddress:
        return QStringLiteral("the address does not start with '/'");
    case Kind::badTypeTags:
        return QStringLiteral("the type tag string does not start with ','");
    case Kind::unbalancedArray:
        return QStringLiteral("an array's '[' and ']' do not match");
    case Kind::badBlobSize:
        return QStringLiteral("a blob's size is negative or runs past the packet");
    case Kind::badBundle:
        return QStringLiteral("a bundle does not start with \"#bundle\"");
    case Kind::badElementSize:
        return QStringLiteral("a bundle element's size is not a positive multiple of 4 inside the packet");
    case Kind::tooDeep:
        // The 8 is written out and has to follow OSCCodec::maxDepth when that changes.
        return QStringLiteral("bundles nested more than 8 deep");
    case Kind::trailingBytes:
        return QStringLiteral("bytes left over after the last argument");
    }
    // Reached only by a value outside the enumerators, and gives an empty text.
    return {};
}
