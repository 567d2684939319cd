#pragma once

#include "core/DriverError.h"

#include <QByteArray>
#include <QByteArrayView>

#include <expected>

// The SW-P-08 message layer: control bytes, the framing of a DATA block between DLE STX and
// DLE ETX, and the DATA of the two commands this system sends.
namespace SWP08Message {

inline constexpr char dle = 0x10;
inline constexpr char stx = 0x02;
inline constexpr char etx = 0x03;
inline constexpr char ack = 0x06;
inline constexpr char nak = 0x15;

inline constexpr quint8 interrogateCommand = 0x01;
inline constexpr quint8 connectCommand = 0x02;
inline constexpr quint8 tallyCommand = 0x03;
inline constexpr quint8 connectedCommand = 0x04;

// DATA holds at most this many bytes; a body adds BTC and CHK.
inline constexpr int maxDataSize = 255;
inline constexpr int maxBodySize = maxDataSize + 2;

// The multiplier byte has three bits for each port's high part, so the standard messages reach
// only ports 0 to 1023; a larger port would silently wrap onto a smaller one.
inline constexpr int portLimit = 1024;
// A level is the low four bits of its byte.
inline constexpr int levelLimit = 16;

QByteArray ackBytes();
QByteArray nakBytes();

// The complete message for `data` (at most `maxDataSize` bytes; this system's DATA are 4 or 5).
QByteArray frame(QByteArrayView data);

// DATA of a crosspoint connect on matrix 0; a port outside 0…1023 is refused, naming the limit.
std::expected<QByteArray, DriverError> connectPayload(int source, int destination, int level);

// DATA of a crosspoint interrogate of level 0 on matrix 0, with the same port limit.
std::expected<QByteArray, DriverError> interrogatePayload(int destination);

} // namespace SWP08Message
