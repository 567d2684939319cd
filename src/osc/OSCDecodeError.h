#pragma once

#include <QString>

// Why a datagram is not an OSC packet. `length` is the datagram's length for notMultipleOfFour,
// `tag` the offending character for unknownTypeTag; both stay 0 otherwise.
struct OSCDecodeError {
    enum class Kind {
        notMultipleOfFour,
        unknownTypeTag,
        empty,
        notOSC,
        truncated,
        unterminatedString,
        invalidUTF8,
        badAddress,
        badTypeTags,
        unbalancedArray,
        badBlobSize,
        badBundle,
        badElementSize,
        tooDeep,
        trailingBytes
    };

    Kind kind = Kind::empty;
    qint64 length = 0;
    quint8 tag = 0;

    static OSCDecodeError of(Kind kind) { return {kind, 0, 0}; }
    QString description() const;
    bool operator==(const OSCDecodeError &) const = default;
};
