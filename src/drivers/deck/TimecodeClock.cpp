#include "drivers/deck/TimecodeClock.h"

#include "drivers/deck/HyperDeckConfig.h"

#include <cmath>

namespace {

// One field at two digits or more, as "%02lld" writes it.
void appendField(QString &text, qint64 value)
{
    if (value < 0 || value > 99) {
        text += QString::asprintf("%02lld", value);
        return;
    }
    text += QChar(u'0' + int(value / 10));
    text += QChar(u'0' + int(value % 10));
}

} // namespace

QString TimecodeClock::display(const QDateTime &now, bool isRolling) const
{
    if (!isRolling || frameRate <= 0)
        return reported;
    const std::optional<qint64> frames = totalFrames(reported, frameRate);
    if (!frames)
        return reported;
    double elapsed = double(reportedAt.msecsTo(now)) / 1000.0;
    if (!(elapsed > 0))
        elapsed = 0;
    // A report this old is stale: rather stop than run away from the deck.
    if (elapsed >= 2.0)
        return reported;
    // A millionth of a frame keeps an exact whole frame from being lost to rounding.
    return format(*frames + qint64(std::floor(frameRate * elapsed + 0.000001)), frameRate);
}

std::optional<int> TimecodeClock::frameRateFrom(const std::optional<QString> &videoFormat)
{
    if (!videoFormat)
        return std::nullopt;
    const QString name = videoFormat->toLower();
    QStringList pieces;
    QString digits;
    for (QChar c : name) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (!digits.isEmpty()) {
            pieces.append(std::exchange(digits, {}));
        }
    }
    if (!digits.isEmpty())
        pieces.append(digits);
    if (pieces.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 number = pieces.last().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    int rate = 0;
    switch (number) {
    case 24:
    case 25:
    case 30:
    case 48:
    case 50:
    case 60:
    case 100:
    case 120:
        rate = int(number);
        break;
    case 2398:
    case 23976:
        rate = 24;
        break;
    case 2997:
        rate = 30;
        break;
    case 5994:
        rate = 60;
        break;
    case 11988:
        rate = 120;
        break;
    default:
        return std::nullopt;
    }
    if (name.contains(u'i') && rate % 2 == 0)
        rate /= 2;
    return rate;
}

std::optional<qint64> TimecodeClock::totalFrames(const QString &timecode, int frameRate)
{
    if (frameRate <= 0 || frameRate > 1000)
        return std::nullopt;
    const QList<QStringView> pieces = QStringView(timecode).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 4)
        return std::nullopt;
    qint64 fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<qint64> value = HyperDeckConfig::wholeNumber(pieces[i]);
        if (!value || *value < 0 || *value > (i == 3 ? 999 : 99))
            return std::nullopt;
        fields[i] = *value;
    }
    return (fields[0] * 3600 + fields[1] * 60 + fields[2]) * frameRate + fields[3];
}

QString TimecodeClock::format(qint64 frames, int frameRate)
{
    if (frameRate <= 0)
        return QStringLiteral("--:--:--:--");
    const qint64 seconds = frames / frameRate;
    // Written digit by digit: every rolling readout formats its time 30 times a second.
    QString text;
    text.reserve(11);
    appendField(text, (seconds / 3600) % 24);
    for (const qint64 field : {(seconds / 60) % 60, seconds % 60, frames % frameRate}) {
        text += u':';
        appendField(text, field);
    }
    return text;
}
