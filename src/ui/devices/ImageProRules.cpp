/*
 * Turns the settings of an image processor into the texts, rows and flags its panel shows, and
 * builds the value that recalls a preset. The functions keep no state and write nothing, so the
 * same config gives the same answer. The unit's own facts are read through value(), which adds the
 * key prefix, and put together by joined(), so a gap shortens a line instead of breaking it.
 */
#include "ui/devices/ImageProRules.h"

#include <QStringList>

namespace ImageProRules {

namespace {
const QString dot = QStringLiteral(" · ");

// Takes the key without its prefix: "frame.type" reads "imagePro.frame.type". A key that is
// present but empty gives an empty string, not none; joined() drops both alike.
std::optional<QString> value(const ImageProConfig &config, const QString &key)
{
    const auto found = config.raw.constFind(QStringLiteral("imagePro.") + key);
    if (found == config.raw.cend())
        return std::nullopt;
    return *found;
}
} // namespace

std::optional<QString> joined(const QList<std::optional<QString>> &parts, const QString &separator)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        if (part && !part->isEmpty())
            kept.append(*part);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(separator);
}

QString psuNote()
{
    return QStringLiteral(
        "Raw PSU status codes, shown as the unit reports them — R5919184 doesn’t enumerate their meanings.");
}

QString transitionNote()
{
    return QStringLiteral("Sent to the whole unit — the ImagePRO doesn’t report transition state back.");
}

std::optional<QString> modelValue(const ImageProConfig &config)
{
    return joined(
        {value(config, QStringLiteral("frame.type")), value(config, QStringLiteral("frame.version"))}, dot);
}

std::optional<QString> networkValue(const ImageProConfig &config)
{
    return joined(
        {value(config, QStringLiteral("frame.ip")), value(config, QStringLiteral("frame.dhcpModeName"))},
        dot);
}

std::optional<QString> cardsValue(const ImageProConfig &config)
{
    // Type and status are joined for each slot first, so a slot with neither is dropped whole: "X
    // OK", nothing and "Y" read "X OK, Y".
    QList<std::optional<QString>> slots;
    for (const qint64 n : config.intList(QStringLiteral("imagePro.slot.ids")))
        slots.append(joined({config.slotType(n), config.slotStatus(n)}, QStringLiteral(" ")));
    return joined(slots, QStringLiteral(", "));
}

std::optional<QString> powerValue(const ImageProConfig &config)
{
    // Two codes share one label, as in "PSU codes 1 · 2"; a lone second code is named PSU 2 so
    // that it is not taken for the first.
    const std::optional<QString> first = value(config, QStringLiteral("power.psu1"));
    const std::optional<QString> second = value(config, QStringLiteral("power.psu2"));
    if (first && second)
        return QStringLiteral("PSU codes ") + *first + dot + *second;
    if (first)
        return QStringLiteral("PSU code ") + *first;
    if (second)
        return QStringLiteral("PSU 2 code ") + *second;
    return std::nullopt;
}

std::optional<QString> autoTakeText(const ImageProConfig &config)
{
    const std::optional<QString> autoTake = value(config, QStringLiteral("frame.autoTake"));
    // An optional without a value equals neither text, so a missing key falls through to none; a
    // text other than "1" or "0" is shown as it came.
    if (autoTake == QLatin1String("1"))
        return QStringLiteral("On");
    if (autoTake == QLatin1String("0"))
        return QStringLiteral("Off");
    return autoTake;
}

// The panel makes its cells from this list with an empty config and later fills them by position,
// so the number and order of the facts must not depend on the config.
QList<Fact> identityFacts(const ImageProConfig &config)
{
    const std::optional<QString> mac = value(config, QStringLiteral("frame.mac"));
    return {
        {QStringLiteral("MODEL"), QStringLiteral("Model"), modelValue(config), std::nullopt},
        {QStringLiteral("NETWORK"), QStringLiteral("Network"), networkValue(config),
         mac ? std::optional(QStringLiteral("MAC ") + *mac) : std::nullopt},
        {QStringLiteral("CARDS"), QStringLiteral("Cards"), cardsValue(config), std::nullopt},
        {QStringLiteral("POWER"), QStringLiteral("Power"), powerValue(config), psuNote()},
        {QStringLiteral("AUTO TAKE"), QStringLiteral("Auto Take"), autoTakeText(config), std::nullopt},
    };
}

QString factTip(const Fact &fact)
{
    return fact.note.value_or(fact.value.value_or(QString()));
}

InputRow inputRow(const ImageProConfig &config, qint64 n)
{
    // Only the exact text "Good" lights the lamp. Sync "Good" without a video text gives the
    // detail "Good"; with neither, the detail is a dash and the lamp stays dark.
    const std::optional<QString> sync = config.inputSync(n);
    return {config.inputName(n).value_or(QStringLiteral("Input ") + QString::number(n)),
            joined({sync, config.inputVideo(n)}, dot).value_or(QStringLiteral("—")),
            sync == QLatin1String("Good"), config.inputFormat(n)};
}

QString outputName(const ImageProConfig &config, qint64 n)
{
    return config.outputName(n).value_or(QStringLiteral("Output ") + QString::number(n));
}

QString auxName(const ImageProConfig &config, qint64 n)
{
    return config.auxName(n).value_or(QStringLiteral("Aux ") + QString::number(n));
}

QString sourceTitle(const ImageProConfig &config, qint64 s)
{
    return config.sourceName(s).value_or(QStringLiteral("Source ") + QString::number(s));
}

std::optional<QString> auxSentLine(const ImageProConfig &config, qint64 n)
{
    const std::optional<QString> sent = config.auxSent(n);
    if (!sent)
        return std::nullopt;
    return QStringLiteral("Sent: ") + *sent + QStringLiteral(" — the unit doesn’t report aux sources");
}

std::optional<SentPattern> sentPattern(const ImageProConfig &config, qint64 aux, const QString &auxName)
{
    const std::optional<Pattern> pattern = config.auxPatternSent(aux);
    if (!pattern)
        return std::nullopt;
    return SentPattern{QStringLiteral("Sent: ") + pattern->name, pattern->index != 0,
                       QStringLiteral("Last sent to ") + auxName,
                       pattern->name + QStringLiteral(", sent by this panel and not reported back")};
}

QString PendingPattern::identity() const
{
    // The colon keeps pairs apart: aux 1 with pattern 12 gives "1:12", aux 11 with pattern 2 gives
    // "11:2".
    return QString::number(aux) + QLatin1Char(':') + QString::number(pattern.index);
}

QString confirmTitle(const PendingPattern &pending)
{
    // Both names go into one arg() call, so a "%2" inside a pattern name is not taken for a place
    // to fill.
    return QStringLiteral("Put %1 on %2?").arg(pending.pattern.name, pending.auxName);
}

QString confirmMessage(const PendingPattern &pending)
{
    return QStringLiteral("This replaces whatever %1 is putting out with a test pattern. The ImagePRO "
                          "doesn’t report pattern state, so nothing but this panel’s own record will say "
                          "it’s up.")
        .arg(pending.auxName);
}

std::optional<QString> presetSentText(const ImageProConfig &config)
{
    const std::optional<QString> sent = value(config, QStringLiteral("preset.sent"));
    if (!sent)
        return std::nullopt;
    // A record such as "7:pgm" reads as preset 7 to program. One without exactly two non-empty
    // pieces is shown as it came, and a second piece other than "pgm" reads as preview.
    const QStringList pieces = sent->split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return QStringLiteral("Sent: ") + *sent + QStringLiteral(" — not readable back");
    const QString destination =
        pieces[1] == QLatin1String("pgm") ? QStringLiteral("program") : QStringLiteral("preview");
    return QStringLiteral("Sent: preset %1 to %2 — recalls aren’t readable back").arg(pieces[0], destination);
}

PresetRow presetRow(const ImageProConfig &config, qint64 id)
{
    // The name falls back to the id but the number does not, since a recall needs the unit's own
    // number.
    return {config.presetName(id).value_or(QStringLiteral("Preset ") + QString::number(id)),
            config.presetSno(id)};
}

QString recallValue(const QString &number, bool program)
{
    return number + (program ? QStringLiteral(":1") : QStringLiteral(":0"));
}

} // namespace ImageProRules
