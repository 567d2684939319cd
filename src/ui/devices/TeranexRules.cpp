/*
 * Turns the converter's reported settings into what the panel shows, and an operator's pick back
 * into the text to write. The functions keep no state: each works only from the configuration,
 * strings or numbers passed in. For format and frame rate, one function lists the entries and
 * another maps a chosen id to a wire text, and both start by locating the current video mode.
 * Slider numbers go through one truncation to whole numbers, so the knob, the label and the
 * written text agree.
 */
#include "ui/devices/TeranexRules.h"

#include <cmath>

namespace TeranexRules {

namespace {
using Tone = LampLook::Tone;

QString value(const TeranexConfig &config, const char *block, const char *key)
{
    return config.string(QString::fromLatin1(block), QString::fromLatin1(key));
}

// An empty text and the exact word None both count as absent; any other text lights the lamp and
// becomes its word.
NamedLamp presence(const char *title, const QString &reported)
{
    const bool present = !reported.isEmpty() && reported != QStringLiteral("None");
    return {QString::fromLatin1(title),
            {present ? Tone::online : Tone::unlit, present ? reported : QStringLiteral("none")}};
}

NamedLamp lock(const char *title, const QString &reported)
{
    const bool locked = isTrue(reported);
    return {QString::fromLatin1(title),
            {locked ? Tone::attention : Tone::online,
             locked ? QStringLiteral("locked") : QStringLiteral("free")}};
}

// Selection is looked up after the optional extra entry is placed in front. With the list A, B and
// the current value C, the flag gives C, A, B with index 0 selected; without it the list stays A,
// B and indexOf yields -1.
Entries entries(const QStringList &list, const QString &current, bool extraForUnknown)
{
    Entries made;
    if (extraForUnknown && !current.isEmpty() && !list.contains(current)) {
        made.shown.append(current);
        made.ids.append(current);
    }
    made.shown += list;
    made.ids += list;
    made.selected = current.isEmpty() ? -1 : int(made.ids.indexOf(current));
    return made;
}
} // namespace

bool isTrue(const QString &value)
{
    return value.toLower() == QStringLiteral("true");
}

QString orDash(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("—") : value;
}

// The type is checked first, so a free-running unit stays unlit whatever the lock flag says.
// Attention is left for a reference that is set but not locked.
LampLook::Tone genlockTone(const TeranexConfig &config)
{
    const QString type = value(config, "GENLOCK", "Type");
    if (type.isEmpty() || type == QStringLiteral("Free Run"))
        return Tone::unlit;
    return isTrue(value(config, "GENLOCK", "Signal locked")) ? Tone::online : Tone::attention;
}

// The view creates its lamps from an empty configuration and later updates them by index, so the
// count and order here must not depend on the values.
QList<NamedLamp> frontLamps(const TeranexConfig &config)
{
    const bool signal = isTrue(value(config, "VIDEO INPUT", "Signal present"));
    const QString mode = value(config, "VIDEO OUTPUT", "Video mode");
    const bool genlocked = isTrue(value(config, "GENLOCK", "Signal locked"));
    const bool optical = isTrue(value(config, "VIDEO INPUT", "Optical module present"));
    const bool still = isTrue(value(config, "VIDEO OUTPUT", "Still frame present"));
    return {
        {QStringLiteral("SIGNAL"),
         {signal ? Tone::online : Tone::attention,
          signal ? value(config, "VIDEO INPUT", "Video source") : QStringLiteral("none")}},
        {QStringLiteral("FORMAT"), {mode.isEmpty() ? Tone::unlit : Tone::present, mode}},
        {QStringLiteral("GENLOCK"),
         {genlockTone(config),
          genlocked ? value(config, "GENLOCK", "Gen reference") : value(config, "GENLOCK", "Type")}},
        presence("TIMECODE", value(config, "VIDEO INPUT", "Timecode present")),
        presence("CAPTIONS", value(config, "VIDEO INPUT", "Closed captioning present")),
        {QStringLiteral("OPTICAL"),
         {optical ? Tone::online : Tone::unlit, optical ? QStringLiteral("fitted") : QStringLiteral("none")}},
        {QStringLiteral("STILL"),
         {still ? Tone::purple : Tone::unlit, still ? QStringLiteral("loaded") : QStringLiteral("empty")}},
        lock("PANEL", value(config, "TERANEX DEVICE", "Panel lock")),
        lock("REMOTE", value(config, "TERANEX DEVICE", "Remote lock")),
    };
}

// The margins come off before the clamp: a window of 800 by 600 gives 740 by 520, and one of 1920
// by 1080 gives the upper limit, 900 by 640. Below 480 by 440 the lower limits hold.
QSize settingsSheetSize(double windowWidth, double windowHeight)
{
    return {int(std::clamp(windowWidth - 60, 420.0, 900.0)),
            int(std::clamp(windowHeight - 80, 360.0, 640.0))};
}

Entries sourceEntries(const QString &current)
{
    return entries(TeranexConfig::videoSources(), current, true);
}

Entries patternEntries(const QString &current)
{
    return entries(TeranexConfig::testPatterns(), current, false);
}

// Entries are families, not single modes, so a change of rate within one family leaves the
// selection where it is.
Entries formatEntries(const QString &videoMode)
{
    Entries made;
    const auto located = TeranexConfig::locate(videoMode);
    if (!located && !videoMode.isEmpty()) {
        made.shown.append(videoMode);
        // The empty id marks a mode outside the known families: it can be shown as current, but
        // picking it names no family to write.
        made.ids.append(QString());
        made.selected = 0;
    }
    for (const TeranexConfig::OutputFamily &family : TeranexConfig::outputFamilies()) {
        // The size is read before the append, so it is the index this family is about to get.
        if (located && family.name == located->first.name)
            made.selected = int(made.ids.size());
        made.shown.append(family.name);
        made.ids.append(family.name);
    }
    return made;
}

std::optional<QString> formatPick(const QString &videoMode, const QString &family)
{
    const auto located = TeranexConfig::locate(videoMode);
    for (const TeranexConfig::OutputFamily &one : TeranexConfig::outputFamilies()) {
        if (one.name != family)
            continue;
        // The current rate goes along as the wanted one when the mode is known; otherwise no rate
        // is asked for.
        const auto mode = TeranexConfig::mode(one, located ? std::optional(located->second) : std::nullopt);
        if (!mode || mode->wire.isEmpty())
            return std::nullopt;
        return TeranexConfig::wireLike(*mode, videoMode);
    }
    return std::nullopt;
}

std::optional<Entries> rateEntries(const QString &videoMode)
{
    const auto located = TeranexConfig::locate(videoMode);
    if (!located || located->first.modes.size() < 2)
        return std::nullopt;
    QStringList rates;
    for (const TeranexConfig::OutputMode &mode : located->first.modes)
        rates.append(mode.rate);
    return entries(rates, located->second, false);
}

// Only the family of the current mode is searched, so a rate pick cannot change the family.
std::optional<QString> ratePick(const QString &videoMode, const QString &rate)
{
    const auto located = TeranexConfig::locate(videoMode);
    if (!located)
        return std::nullopt;
    for (const TeranexConfig::OutputMode &mode : located->first.modes) {
        if (mode.rate == rate)
            return mode.wire.isEmpty() ? std::nullopt
                                       : std::optional(TeranexConfig::wireLike(mode, videoMode));
    }
    return std::nullopt;
}

// An end that is not reported counts as its extreme. With low 64 and high 940 the ranges are 4 to
// 939 and 65 to 1019. With high at 4 the low range collapses to 4 to 4, which the slider shows as
// pinned.
std::pair<Range, Range> levelRanges(std::optional<qint64> low, std::optional<qint64> high)
{
    const double highEnd = double(high.value_or(1019));
    const double lowEnd = double(low.value_or(4));
    return {{4, std::max(4.0, highEnd - 1)}, {std::min(1019.0, lowEnd + 1), 1019}};
}

QString closedCaptions(const TeranexConfig &config)
{
    if (value(config, "ANCILLARY DATA", "CC enabled") != QStringLiteral("true"))
        return QStringLiteral("Off");
    return QStringLiteral("On · line ") + value(config, "ANCILLARY DATA", "CC input line") +
        QStringLiteral(" in, ") + value(config, "ANCILLARY DATA", "CC output line") + QStringLiteral(" out");
}

QString audioCellName(int output, std::optional<int> input)
{
    const QString from =
        input ? QStringLiteral("from input %1").arg(*input + 1) : QStringLiteral("from nothing");
    return QStringLiteral("Output %1, ").arg(output + 1) + from;
}

// Empty text leaves ok false and so gives the neutral value. A fraction is kept here and dropped
// only when the value is shown or written.
double deviceValue(const QString &text, double neutral)
{
    bool ok = false;
    const double read = text.trimmed().isEmpty() ? 0 : text.toDouble(&ok);
    return ok && wholeNumber(read) ? read : neutral;
}

std::optional<qint64> wholeNumber(double value)
{
    // 2^63 is the first double past the 64-bit range; below it truncation stays in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(value));
}

// Falls back from the value to the neutral one and then to 0, so there is a number to print even
// for NaN.
QString wholeText(double value, double neutral)
{
    return QString::number(wholeNumber(value).value_or(wholeNumber(neutral).value_or(0)));
}

QString pinnedHelp(const QString &title, double lower)
{
    return title + QStringLiteral(" can only be ") + wholeText(lower, lower) + QStringLiteral(" while ") +
        QStringLiteral("the other end of the pair is where it is — move that one first.");
}

} // namespace TeranexRules
