#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct SuperSourceArt;
struct SuperSourceBorder;
struct SuperSourceBox;

// The datagram format of ATEM production switchers (UDP, port 9910 by default): a 12-byte
// big-endian header (flags and an 11-bit length, session id, acknowledged id, two reserved
// words, a 15-bit packet id) followed by command blocks, each a 16-bit length, two reserved
// bytes, a four-character name and a body. Everything here is a pure function; short or
// malformed input gives a neutral result (no blocks, no name, an empty text, 0), never an error.
namespace ATEMPacket {

// The flag bits, as the first header word shifted right by 11.
namespace Flags {
inline constexpr quint8 ackRequest = 0x01;
inline constexpr quint8 hello = 0x02;
inline constexpr quint8 retransmission = 0x04;
inline constexpr quint8 ack = 0x10;
} // namespace Flags

inline constexpr int headerSize = 12;
// The 11-bit length field describes at most 2047 bytes, header included.
inline constexpr int maxPayload = 2035;
inline constexpr quint16 lengthMask = 0x07FF;

// Hello answer statuses.
inline constexpr int helloAccepted = 2;
inline constexpr int helloFull = 3;
// Where an accepting answer carries the session id the switcher assigned (top bit clear).
inline constexpr qsizetype assignedSessionOffset = 14;

struct Block {
    QString name;
    QByteArray body;
    bool operator==(const Block &) const = default;
};

// The 16-bit value at `offset`, high byte first; 0 unless both bytes lie inside `bytes`.
quint16 readBigEndian(const QByteArray &bytes, qsizetype offset);
// Writes the value high byte first; nothing unless both bytes lie inside `bytes`.
void writeBigEndian(QByteArray &bytes, quint16 value, qsizetype offset);

// A whole header for a datagram of `length` bytes (masked to 11 bits).
QByteArray header(quint8 flags, qsizetype length, quint16 session, quint16 acknowledged, quint16 packetId);
// The 20-byte session opening.
QByteArray handshake(quint16 session);
// The acknowledgement of packet `packetId` in `session`.
QByteArray acknowledgement(quint16 session, quint16 packetId);

// One block: length (body + 8, capped at 65535), two zero bytes, the name's first four
// characters, the body.
QByteArray command(const char *name, const QByteArray &body);
// The blocks of a received datagram, in order; splitting stops at the first malformed block.
QList<Block> commands(const QByteArray &datagram);
// The name of a payload's first block; none for a payload under 8 bytes.
std::optional<QString> commandName(const QByteArray &payload);
// Packs blocks into payloads of at most `maxPayload` bytes, keeping their order; a block
// longer than that travels alone.
QList<QByteArray> bundle(const QList<QByteArray> &blocks);
// A fixed-width text field: up to the first zero byte, trimmed; empty when the body is short.
QString string(const QByteArray &body, qsizetype offset, qsizetype length);
// The source id at bytes 2-3 of a body (program, preview, aux), 0 for a short body.
quint16 sourceId(const QByteArray &body);

// The names of the commands whose packets are resent until acknowledged.
bool isRepeatable(QStringView name);

// Body builders: each returns one complete block. M/E, keyer, aux, MultiView, window and
// macro numbers are 0-based indexes; sources are the switcher's source ids.
QByteArray sourceCommand(const char *name, quint8 me, quint16 source);
QByteArray dskSource(const char *name, quint8 keyer, quint16 source);
QByteArray dskCommand(const char *name, quint8 keyer, bool on);
// From protocol 2.29 on the body starts with a mask byte, and the keyer follows it.
QByteArray dskAuto(quint8 keyer, bool maskedLayout);
QByteArray keyOnAir(quint8 me, quint8 keyer, bool on);
QByteArray keySource(const char *name, quint8 me, quint8 keyer, quint16 source);
QByteArray keyType(quint8 me, quint8 keyer, quint8 type);
QByteArray transitionStyle(quint8 me, std::optional<quint8> style, std::optional<quint8> selection);
QByteArray transitionPreview(quint8 me, bool on);
// Mix, dip, wipe and DVE rates; none for sting and above.
std::optional<QByteArray> styleRate(quint8 style, quint8 me, quint8 frames);
QByteArray transitionPosition(quint8 me, quint16 position);
QByteArray macroAction(quint16 index, quint8 action);
QByteArray macroRecord(quint16 index, const QString &name, const QString &description);
QByteArray macroTimedPause(quint16 frames);
QByteArray auxCommand(quint8 aux, quint16 source);
QByteArray multiViewLayout(quint8 mv, quint8 layout);
QByteArray multiViewWindow(quint8 mv, quint8 window, quint16 source);
// Cut, auto and fade to black: the M/E and three zero bytes.
QByteArray trigger(const char *name, quint8 me);

// SuperSource writes. Every field is clamped to its width; the box's source bit is cleared when
// the box names no input, so the switcher keeps the one it shows. From protocol 2.28 on the box
// body carries the SuperSource number ("modern" layout); before, it addresses SuperSource 0.
QByteArray superSourceBox(const SuperSourceBox &box, qint64 superSource, qint64 index, quint16 mask,
                          bool modernLayout);
QByteArray superSourceArt(const SuperSourceArt &art, qint64 superSource, quint8 mask);
QByteArray superSourceBorder(const SuperSourceBorder &border, qint64 superSource, quint16 mask);

// SuperSource reports ("SSBP", "SSrc", "SSBd"); none for a body shorter than its layout. A read
// box always has a source, 0 included.
inline constexpr qsizetype superSourceBoxModernMinimum = 22;
inline constexpr qsizetype superSourceBoxLegacyMinimum = 20;
inline constexpr qsizetype superSourceArtMinimum = 13;
inline constexpr qsizetype superSourceBorderMinimum = 23;
struct SuperSourceBoxReport;
struct SuperSourceArtReport;
struct SuperSourceBorderReport;
std::optional<SuperSourceBoxReport> decodeSuperSourceBox(const QByteArray &body, bool modernLayout);
std::optional<SuperSourceArtReport> decodeSuperSourceArt(const QByteArray &body);
std::optional<SuperSourceBorderReport> decodeSuperSourceBorder(const QByteArray &body);

} // namespace ATEMPacket
