/*
 * Holds the decisions behind the custom device panel as functions without state or widgets.
 * Whether a command can be sent rests on wireBytes alone, which the footer, the save test and the
 * sent value all consult.
 */
#include "ui/devices/CustomCommandRules.h"

#include <cmath>

namespace CustomCommandRules {

Footer footer(const CustomCommand &command)
{
    if (command.wireBytes())
        return {true, command.previewDescription()};
    if (command.encoding == CustomCommand::Encoding::hex)
        return {false, QStringLiteral("That isn't valid hex — it needs an even number of hex digits.")};
    return {false,
            QStringLiteral("That escape isn't one this app understands. Use \\n \\r \\t \\0 \\\\ or \\xNN.")};
}

bool canSave(const CustomCommand &command)
{
    // Narrows the range from both ends without changing the name: "  A " ends as 2 to 3, while a
    // blank name leaves it empty.
    qsizetype start = 0;
    qsizetype end = command.name.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(command.name[start]))
        ++start;
    while (end > start && blank(command.name[end - 1]))
        --end;
    return end > start && command.wireBytes().has_value();
}

QString delayText(double seconds)
{
    return QStringLiteral("Delay after sending: ") + QString::number(seconds, 'f', 1) + QStringLiteral("s");
}

double steppedDelay(double seconds, int steps)
{
    // Counting in whole tenths stops rounding errors from adding up: 0.25 rounds to 3 tenths, and
    // one step up gives 0.4.
    const double tenths = std::round(seconds * 10) + steps;
    return std::clamp(tenths, 0.0, 100.0) / 10;
}

std::optional<QString> sendValue(const CustomCommand &command)
{
    const auto bytes = command.wireBytes();
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

CustomCommand duplicate(const CustomCommand &command)
{
    CustomCommand copy = command;
    // A fresh id makes the copy a command of its own beside the first.
    copy.id = QUuid::createUuid();
    copy.name = command.name + QStringLiteral(" copy");
    return copy;
}

QStringList transcriptLines(const QString &transcript)
{
    return transcript.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

LineTone lineTone(const QString &line)
{
    if (line.startsWith(QStringLiteral("←")))
        return LineTone::received;
    if (line.startsWith(QStringLiteral("✗")))
        return LineTone::failure;
    return LineTone::other;
}

TranscriptStep transcriptStep(const QStringList &shown, const QStringList &next)
{
    // The driver keeps a bounded transcript: new lines come at the end, old ones leave the top.
    for (qsizetype dropped = 0; dropped <= shown.size(); ++dropped) {
        // Trying the smallest drop first finds the longest overlap. From A, B, C to B, C, D,
        // dropping none fails at A, dropping one matches B and C, and D is added. Without overlap,
        // kept reaches 0 and every new line is added.
        const qsizetype kept = shown.size() - dropped;
        if (kept > next.size())
            continue;
        bool continues = true;
        for (qsizetype i = 0; i < kept && continues; ++i)
            continues = shown[dropped + i] == next[i];
        if (continues)
            return {dropped, next.mid(kept)};
    }
    return {shown.size(), next};
}

} // namespace CustomCommandRules
