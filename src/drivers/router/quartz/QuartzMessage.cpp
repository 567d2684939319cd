#include "drivers/router/quartz/QuartzMessage.h"

#include "core/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace QuartzMessage {

namespace {

QString wireNumber(int index)
{
    return QString::number(qint64{index} + 1);
}

// A decimal integer with an optional sign, nothing else. Values past the int range are held at
// its top: no router has such a port, so they read as beyond the configured size.
std::optional<int> decimal(QStringView text)
{
    bool ok = false;
    const bool signOk = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-');
    const QStringView digits = signOk ? text.sliced(1) : text;
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QString setLine(int source, int destination)
{
    return QStringLiteral(".SV") + wireNumber(destination) + u',' + wireNumber(source);
}

QString interrogateLine(int destination)
{
    return QStringLiteral(".IV") + wireNumber(destination);
}

QByteArray wireLine(const QString &line)
{
    return line.toUtf8() + '\r';
}

namespace {

Line refusal(const QString &)
{
    return Refusal{};
}

Line crosspoint(const QString &line)
{
    if (line.size() < 3)
        return Ignored{};
    qsizetype at = 2;
    bool video = false;
    for (; at < line.size() && line[at].isLetter(); ++at)
        video = video || line[at] == u'V';
    if (at > 2 && !video)
        return Ignored{};
    QStringList pieces = line.mid(at).split(u',', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return Ignored{};
    const std::optional<int> destination = decimal(trimSpacesAndTabs(QStringView(pieces[0])));
    const std::optional<int> source = decimal(trimSpacesAndTabs(QStringView(pieces[1])));
    if (!destination || !source || *destination < 1 || *source < 1 || *destination > portLimit ||
        *source > portLimit)
        return Ignored{};
    return Crosspoint{*destination - 1, *source - 1};
}

} // namespace

const std::vector<Reading> &readings()
{
    const QString crosspointLine = QStringLiteral("V#,%1");
    static const std::vector<Reading> table{
        {{QStringLiteral(".E")}, refusal},
        {{QStringLiteral("?")}, refusal},
        {{QStringLiteral(".A"), crosspointLine, 1, portLimit}, crosspoint},
        {{QStringLiteral(".U"), crosspointLine, 1, portLimit}, crosspoint},
    };
    return table;
}

Line read(const QString &line)
{
    const auto reading =
        std::ranges::find_if(readings(), [&](const Reading &each) { return each.name.prefixes(line); });
    return reading == readings().end() ? Line{Ignored{}} : reading->read(line);
}

} // namespace QuartzMessage
