/*
 * Maps a clip's size to the byte ranges read back after its copy, and a proof to its text and
 * back.
 */
#include "offload/ReadBack.h"

#include <algorithm>

QString ClipProofText::text(ClipProof proof)
{
    switch (proof) {
    case ClipProof::sampled:
        return QStringLiteral("sampled");
    case ClipProof::whole:
        return QStringLiteral("whole");
    case ClipProof::unstated:
        break;
    }
    return {};
}

std::optional<ClipProof> ClipProofText::parse(const QString &text)
{
    // Empty text is what text() gives for unstated, so every proof survives a round trip.
    if (text.isEmpty())
        return ClipProof::unstated;
    if (text == u"sampled")
        return ClipProof::sampled;
    if (text == u"whole")
        return ClipProof::whole;
    return std::nullopt;
}

QList<ReadBack::Window> ReadBack::windows(qint64 size)
{
    if (size <= 0)
        return {};
    if (size <= wholeLimit)
        return {{0, size}};
    // Past the limit the windows never overlap: at 100 MiB the middle one covers 46 to 54 MiB.
    const qint64 middle = (size - windowBytes) / 2;
    return {{0, windowBytes}, {middle, middle + windowBytes}, {size - windowBytes, size}};
}

bool ReadBack::isWhole(qint64 size)
{
    return size > 0 && size <= wholeLimit;
}

qint64 ReadBack::checkShare(qint64 size)
{
    // The windows' total length, without building them: the report asks for it per clip.
    return std::clamp<qint64>(size, 0, wholeLimit);
}
