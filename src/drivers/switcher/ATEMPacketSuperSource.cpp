#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSuperSourceReports.h"

#include <algorithm>

namespace ATEMPacket {

namespace {

quint8 byte(qint64 value)
{
    return quint8(std::clamp<qint64>(value, 0, 0xFF));
}

quint16 word(qint64 value)
{
    return quint16(std::clamp<qint64>(value, 0, 0xFFFF));
}

quint16 signedWord(qint64 value)
{
    return quint16(qint16(std::clamp<qint64>(value, -32768, 32767)));
}

qint16 readSigned(const QByteArray &body, qsizetype offset)
{
    return qint16(readBigEndian(body, offset));
}

bool isOne(const QByteArray &body, qsizetype offset)
{
    return quint8(body[offset]) == 1;
}

int unsignedByte(const QByteArray &body, qsizetype offset)
{
    return quint8(body[offset]);
}

} // namespace

QByteArray superSourceBox(const SuperSourceBox &box, qint64 superSource, qint64 index, quint16 mask,
                          bool modernLayout)
{
    QByteArray body(24, '\0');
    quint16 sent = mask & SuperSourceBox::allFields;
    if (!box.source)
        sent &= quint16(~SuperSourceBox::sourceBit);
    writeBigEndian(body, sent, 0);
    // The legacy layout has no SuperSource byte: everything after the mask moves up one byte.
    const qsizetype shift = modernLayout ? 0 : -1;
    if (modernLayout)
        body[2] = char(byte(superSource));
    body[3 + shift] = char(byte(index));
    body[4 + shift] = char(box.enabled ? 1 : 0);
    const qsizetype base = modernLayout ? 6 : 4;
    writeBigEndian(body, word(box.source.value_or(0)), base);
    writeBigEndian(body, signedWord(box.x), base + 2);
    writeBigEndian(body, signedWord(box.y), base + 4);
    writeBigEndian(body, word(box.size), base + 6);
    body[base + 8] = char(box.cropped ? 1 : 0);
    writeBigEndian(body, word(box.cropTop), base + 10);
    writeBigEndian(body, word(box.cropBottom), base + 12);
    writeBigEndian(body, word(box.cropLeft), base + 14);
    writeBigEndian(body, word(box.cropRight), base + 16);
    return command("CSBP", body);
}

QByteArray superSourceArt(const SuperSourceArt &art, qint64 superSource, quint8 mask)
{
    QByteArray body(16, '\0');
    body[0] = char(mask);
    body[1] = char(byte(superSource));
    writeBigEndian(body, word(art.fillSource), 2);
    writeBigEndian(body, word(art.cutSource), 4);
    body[6] = char(byte(art.option));
    body[7] = char(art.preMultiplied ? 1 : 0);
    writeBigEndian(body, word(art.clip), 8);
    writeBigEndian(body, word(art.gain), 10);
    body[12] = char(art.invertKey ? 1 : 0);
    return command("CSSc", body);
}

QByteArray superSourceBorder(const SuperSourceBorder &border, qint64 superSource, quint16 mask)
{
    QByteArray body(24, '\0');
    writeBigEndian(body, mask, 0);
    body[2] = char(byte(superSource));
    body[3] = char(border.enabled ? 1 : 0);
    body[4] = char(byte(border.bevel));
    writeBigEndian(body, word(border.outerWidth), 6);
    writeBigEndian(body, word(border.innerWidth), 8);
    body[10] = char(byte(border.outerSoftness));
    body[11] = char(byte(border.innerSoftness));
    body[12] = char(byte(border.bevelSoftness));
    body[13] = char(byte(border.bevelPosition));
    writeBigEndian(body, word(border.hue), 14);
    writeBigEndian(body, word(border.saturation), 16);
    writeBigEndian(body, word(border.luma), 18);
    writeBigEndian(body, word(border.lightDirection), 20);
    body[22] = char(byte(border.lightAltitude));
    return command("CSBd", body);
}

std::optional<SuperSourceBoxReport> decodeSuperSourceBox(const QByteArray &body, bool modernLayout)
{
    if (body.size() < (modernLayout ? superSourceBoxModernMinimum : superSourceBoxLegacyMinimum))
        return std::nullopt;
    const qsizetype at = modernLayout ? 2 : 0; // offset of the fields after SuperSource and box
    SuperSourceBoxReport report;
    report.superSource = modernLayout ? unsignedByte(body, 0) : 0;
    report.index = unsignedByte(body, modernLayout ? 1 : 0);
    SuperSourceBox &box = report.box;
    box.enabled = isOne(body, modernLayout ? 2 : 1);
    box.source = readBigEndian(body, at + 2);
    box.x = readSigned(body, at + 4);
    box.y = readSigned(body, at + 6);
    box.size = readBigEndian(body, at + 8);
    box.cropped = isOne(body, at + 10);
    box.cropTop = readBigEndian(body, at + 12);
    box.cropBottom = readBigEndian(body, at + 14);
    box.cropLeft = readBigEndian(body, at + 16);
    box.cropRight = readBigEndian(body, at + 18);
    return report;
}

std::optional<SuperSourceArtReport> decodeSuperSourceArt(const QByteArray &body)
{
    if (body.size() < superSourceArtMinimum)
        return std::nullopt;
    return SuperSourceArtReport{
        unsignedByte(body, 0),
        SuperSourceArt{readBigEndian(body, 2), readBigEndian(body, 4), unsignedByte(body, 6), isOne(body, 7),
                       readBigEndian(body, 8), readBigEndian(body, 10), isOne(body, 12)},
    };
}

std::optional<SuperSourceBorderReport> decodeSuperSourceBorder(const QByteArray &body)
{
    if (body.size() < superSourceBorderMinimum)
        return std::nullopt;
    SuperSourceBorder border;
    border.enabled = isOne(body, 1);
    border.bevel = unsignedByte(body, 2);
    border.outerWidth = readBigEndian(body, 4);
    border.innerWidth = readBigEndian(body, 6);
    border.outerSoftness = unsignedByte(body, 8);
    border.innerSoftness = unsignedByte(body, 9);
    border.bevelSoftness = unsignedByte(body, 10);
    border.bevelPosition = unsignedByte(body, 11);
    border.hue = readBigEndian(body, 12);
    border.saturation = readBigEndian(body, 14);
    border.luma = readBigEndian(body, 16);
    border.lightDirection = readBigEndian(body, 18);
    border.lightAltitude = unsignedByte(body, 20);
    return SuperSourceBorderReport{unsignedByte(body, 0), border};
}

} // namespace ATEMPacket
