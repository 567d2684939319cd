#include "drivers/router/extron/ExtronSIS.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>

namespace ExtronSIS {

namespace {

// The run of numeric characters at `from` and its decimal value; a run that is no decimal
// integer (numerals of another script, or too long for a 64-bit number) has no value. Values past
// the int range are held at its top: no matrix has such a port, so they are ignored later.
struct Digits {
    qsizetype length = 0;
    std::optional<int> value;
};

Digits digitsAt(const QString &text, qsizetype from)
{
    constexpr qsizetype longestNumber = 18;
    Digits digits;
    qint64 value = 0;
    bool decimal = true;
    for (qsizetype i = from; i < text.size() && text[i].isNumber(); ++i) {
        ++digits.length;
        const char16_t c = text[i].unicode();
        decimal = decimal && c >= u'0' && c <= u'9';
        if (decimal && digits.length <= longestNumber)
            value = value * 10 + (c - u'0');
    }
    if (digits.length > 0 && decimal && digits.length <= longestNumber)
        digits.value = static_cast<int>(std::min<qint64>(value, std::numeric_limits<int>::max()));
    return digits;
}

qsizetype skipSpaces(const QString &text, qsizetype from)
{
    while (from < text.size() && text[from] == u' ')
        ++from;
    return from;
}

std::optional<int> numberAfter(const QString &text, qsizetype from)
{
    return digitsAt(text, skipSpaces(text, from)).value;
}

bool hasVideo(const QString &lower)
{
    return lower.contains(u"vid") || lower.contains(u"rgb");
}

// The levels a line names; none when it names neither plane.
std::optional<QList<int>> namedLevels(const QString &lower)
{
    const bool video = hasVideo(lower);
    const bool audio = lower.contains(u"aud");
    if (video && audio)
        return QList<int>{0, 1};
    if (video)
        return QList<int>{0};
    if (audio)
        return QList<int>{1};
    return std::nullopt;
}

std::optional<MatrixSize> pairAfter(const QString &upper, QChar letter)
{
    const qsizetype at = upper.indexOf(letter);
    if (at < 0)
        return std::nullopt;
    const Digits first = digitsAt(upper, at + 1);
    const qsizetype cross = at + 1 + first.length;
    if (first.length == 0 || cross >= upper.size() || upper[cross] != u'X')
        return std::nullopt;
    const Digits second = digitsAt(upper, cross + 1);
    if (!first.value || !second.value || *first.value > largestSize || *second.value > largestSize)
        return std::nullopt;
    return MatrixSize{*first.value, *second.value};
}

QString number(int index)
{
    return QString::number(qint64{index} + 1);
}

} // namespace

QByteArray verboseModeCommand()
{
    return QByteArray("\x1b"
                      "3CV\r");
}

QString videoTieQuery(int destination)
{
    return number(destination) + u'%';
}

QString audioTieQuery(int destination)
{
    return number(destination) + u'$';
}

QString lineForTie(int source, int destination, int level)
{
    return number(source) + u'*' + number(destination) + (level == 1 ? u'$' : u'%');
}

QString lineForTieBoth(int source, int destination)
{
    return number(source) + u'*' + number(destination) + u'!';
}

std::optional<Broadcast> parseBroadcast(const QString &line)
{
    const QString lower = line.toLower();
    const qsizetype in = lower.indexOf(u"in");
    if (in < 0)
        return std::nullopt;
    const qsizetype out = lower.indexOf(u"out");
    if (out >= 0 && out + 3 <= in) {
        const Digits output = digitsAt(lower, skipSpaces(lower, out + 3));
        if (output.length > 0 && output.value != 0)
            return std::nullopt;
    }
    const std::optional<int> input = numberAfter(lower, in + 2);
    if (!input)
        return std::nullopt;
    std::optional<QList<int>> levels = namedLevels(lower);
    if (!levels && lower.contains(u"all"))
        levels = QList<int>{0, 1};
    if (!levels)
        return std::nullopt;
    return Broadcast{*input == 0 ? std::nullopt : std::optional<int>(*input - 1), *levels};
}

std::optional<OutIn> parseOutIn(const QString &line)
{
    const QString lower = line.toLower();
    const qsizetype out = lower.indexOf(u"out");
    if (out < 0)
        return std::nullopt;
    const qsizetype in = lower.indexOf(u"in", out + 3);
    if (in < 0)
        return std::nullopt;
    const std::optional<int> output = numberAfter(lower, out + 3);
    const std::optional<int> input = numberAfter(lower, in + 2);
    if (!output || !input || *output <= 0)
        return std::nullopt;
    return OutIn{*output - 1, *input - 1, namedLevels(lower).value_or(QList<int>{0, 1})};
}

std::optional<MatrixSize> parseInformation(const QString &line)
{
    const QString upper = line.toUpper();
    const std::optional<MatrixSize> video = pairAfter(upper, u'V');
    if (!video)
        return std::nullopt;
    const MatrixSize audio = pairAfter(upper, u'A').value_or(MatrixSize{});
    return MatrixSize{std::max(video->inputs, audio.inputs), std::max(video->outputs, audio.outputs)};
}

std::optional<Model> readModel(const QString &line)
{
    struct Row {
        const char16_t *text;
        const char *model;
        int size;
    };
    static constexpr std::array<Row, 8> table{{
        {u"60-1545", "XTP II CP 1600", 16},
        {u"60-1546", "XTP II CP 3200", 32},
        {u"60-1285", "XTP II CP 3200", 32},
        {u"60-1547", "XTP II CP 6400", 64},
        {u"60-1286", "XTP II CP 6400", 64},
        {u"6400", "XTP II CP 6400", 64},
        {u"3200", "XTP II CP 3200", 32},
        {u"1600", "XTP II CP 1600", 16},
    }};
    const QString upper = line.toUpper();
    for (const Row &row : table) {
        if (upper.contains(QStringView(row.text)))
            return Model{QString::fromLatin1(row.model), row.size, row.size};
    }
    return std::nullopt;
}

bool looksLikeFirmware(const QString &line)
{
    if (!line.contains(u'.'))
        return false;
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isNumber() || c == u'.'; });
}

std::optional<int> parseTieValue(const QString &line)
{
    const QString lower = line.toLower();
    for (const QStringView word : {u"out", u"all", u"vid", u"aud", u"rgb"}) {
        if (lower.contains(word))
            return std::nullopt;
    }
    const qsizetype in = lower.indexOf(u"in");
    if (in >= 0) {
        if (const std::optional<int> n = numberAfter(lower, in + 2))
            return *n - 1;
    }
    const Digits whole = digitsAt(lower, 0);
    if (lower.isEmpty() || whole.length != lower.size() || !whole.value)
        return std::nullopt;
    return *whole.value - 1;
}

bool isErrorCode(const QString &line)
{
    return line.size() >= 2 && line[0] == u'E' &&
        std::all_of(line.begin() + 1, line.end(), [](QChar c) { return c.isNumber(); });
}

QString errorMeaning(const QString &code)
{
    static const QHash<QString, QString> meanings{
        {QStringLiteral("E01"), QStringLiteral("that input number is out of range")},
        {QStringLiteral("E10"), QStringLiteral("it did not recognise that command")},
        {QStringLiteral("E11"), QStringLiteral("that preset number is out of range")},
        {QStringLiteral("E12"), QStringLiteral("that output number is out of range")},
        {QStringLiteral("E13"), QStringLiteral("that value is out of range")},
        {QStringLiteral("E14"), QStringLiteral("that command does not apply to how this unit is configured")},
        {QStringLiteral("E17"), QStringLiteral("it timed out writing a preset")},
        {QStringLiteral("E22"), QStringLiteral("it is busy")},
        {QStringLiteral("E24"), QStringLiteral("this login does not have the privileges for that")},
        {QStringLiteral("E25"), QStringLiteral("the device is not present")},
        {QStringLiteral("E26"), QStringLiteral("it has as many connections as it accepts")},
    };
    return meanings.value(code, QStringLiteral("it refused that command"));
}

} // namespace ExtronSIS
