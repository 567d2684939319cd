/*
 * Keeps a converter's settings in one bounded map and translates between its mode texts and a
 * fixed table of output modes. merge() stores a block's pairs under "block/key", passing values
 * through keep() and set(), and string(), integer() and presetNames() read them back under the
 * same form of key. For output modes, locate() finds the family and rate of a text, mode() picks a
 * rate within a family, and wireLike() spells the result as the unit does. The tables are built on
 * first use, and the references to them stay valid from then on.
 */
#include "drivers/devices/TeranexConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Control = TeranexConfig::Control;
using OutputFamily = TeranexConfig::OutputFamily;
using OutputMode = TeranexConfig::OutputMode;

// Builds a family whose wire texts are simply name and rate joined: "1080p" and "59.94" give
// "1080p59.94", with "1080p5994" as the dotless spelling.
OutputFamily hd(const QString &name, const QStringList &rates)
{
    OutputFamily made{name, {}};
    for (const QString &rate : rates) {
        const QString wire = name + rate;
        made.modes.append(OutputMode{rate, wire, QString(wire).remove(QLatin1Char('.'))});
    }
    return made;
}

Control control(const char *block, const char *key, const QString &title, double lower, double upper,
                const QString &unit = {})
{
    return Control{QLatin1String(block), QLatin1String(key), title, lower, upper, 0, unit};
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Relative distance from a rate to the nearest of half, the same, double or 2.5 times the
// preferred one, so related rates count as close. For 24 preferred, 60 scores 0 because 2.5 × 24
// is 60, while 50 is about 0.04 away from 48.
double distance(double rate, double preferred)
{
    double best = std::numeric_limits<double>::max();
    for (double factor : {0.5, 1.0, 2.0, 2.5}) {
        const double target = factor * preferred;
        best = std::min(best, std::abs(rate - target) / target);
    }
    return best;
}

} // namespace

// Returns the pairs that were stored, under their full keys. `notKept` may be null; otherwise it
// collects the keys whose values keep() turned down.
QMap<QString, QString> TeranexConfig::merge(const QString &block, const QMap<QString, QString> &pairs,
                                            QStringList *notKept)
{
    QMap<QString, QString> kept;
    const QString prefix = block + QLatin1Char('/');
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        const QString key = prefix + it.key();
        // Checked ahead of keep(), so an overlong key is passed over without an entry in notKept.
        if (key.size() > keyTextLimit)
            continue;
        const std::optional<QString> value = keep(setting, it.value());
        if (!value) {
            // The converter holds a value now that is not kept: the older one is no longer its.
            values.remove(key);
            if (notKept)
                notKept->append(key);
            continue;
        }
        // The result takes the key as `values` holds it, so both maps share one text. A pair that
        // set() refuses is left out.
        if (const QString *stored = set(key, *value))
            kept.insert(*stored, *value);
    }
    return kept;
}

// Stores one value and returns the key held in the map, or null if a text is too long or there is
// no room. The pointer leads into `values`, so use it before that entry can go away.
const QString *TeranexConfig::set(const QString &key, const QString &value)
{
    // The key already held is the one every map after this shares, rather than a copy per block.
    if (key.size() > keyTextLimit || value.size() > valueTextLimit)
        return nullptr;
    auto found = values.find(key);
    if (found == values.end()) {
        // The limit holds back new keys only; a key already held can be updated when the map is
        // full.
        if (values.size() >= keyLimit)
            return nullptr;
        found = values.insert(key, value);
    } else {
        *found = value;
    }
    return &found.key();
}

QString TeranexConfig::string(const QString &block, const QString &key) const
{
    return string(values, block, key);
}

std::optional<qint64> TeranexConfig::integer(const QString &block, const QString &key) const
{
    return integer(string(block, key));
}

// Accepts an optional sign and plain ASCII digits. The check is needed because toLongLong() would
// also let surrounding white space through. A lone "-" has no digits and gives none, as does a
// number too large for 64 bits.
std::optional<qint64> TeranexConfig::integer(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    const auto notDigit = [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); };
    if (digits.isEmpty() || std::any_of(digits.begin(), digits.end(), notDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

QStringList TeranexConfig::presetNames() const
{
    QStringList names;
    for (int slot = 0; slot < 6; ++slot) {
        const QString name =
            string(QStringLiteral("PRESET"), QStringLiteral("PresetName") + QString::number(slot));
        names.append(name.isEmpty() ? QStringLiteral("Preset ") + QString::number(slot + 1) : name);
    }
    return names;
}

const QList<Control> &TeranexConfig::procAmpControls()
{
    static const QList<Control> controls{
        control("VIDEO PROC AMP", "Gain", QStringLiteral("Luma gain"), -60, 60),
        control("VIDEO PROC AMP", "Black", QStringLiteral("Black level"), -30, 30),
        control("VIDEO PROC AMP", "Saturation", QStringLiteral("Saturation"), -60, 60),
        control("VIDEO PROC AMP", "Hue", QStringLiteral("Hue"), -179, 180, QStringLiteral("°")),
        control("VIDEO PROC AMP", "RY", QStringLiteral("R−Y gain"), -200, 200),
        control("VIDEO PROC AMP", "BY", QStringLiteral("B−Y gain"), -200, 200),
        control("VIDEO PROC AMP", "Sharp", QStringLiteral("Sharpness"), -50, 50),
    };
    return controls;
}

const QList<Control> &TeranexConfig::colorControls()
{
    static const QList<Control> controls{
        control("VIDEO ADJUST", "Red", QStringLiteral("Red"), -200, 200),
        control("VIDEO ADJUST", "Green", QStringLiteral("Green"), -200, 200),
        control("VIDEO ADJUST", "Blue", QStringLiteral("Blue"), -200, 200),
    };
    return controls;
}

const QList<Control> &TeranexConfig::noiseControls()
{
    static const QList<Control> controls{control("NOISE REDUCTION", "Bias", QStringLiteral("Bias"), -6, 6)};
    return controls;
}

const QStringList &TeranexConfig::testPatterns()
{
    static const QStringList patterns{QStringLiteral("Black"), QStringLiteral("Bars"),
                                      QStringLiteral("SMPTEBars"), QStringLiteral("Grid"),
                                      QStringLiteral("Multiburst")};
    return patterns;
}

const QStringList &TeranexConfig::videoSources()
{
    static const QStringList sources{QStringLiteral("SDI1"),      QStringLiteral("SDI2"),
                                     QStringLiteral("HDMI"),      QStringLiteral("Optical"),
                                     QStringLiteral("Component"), QStringLiteral("Composite")};
    return sources;
}

const QList<OutputFamily> &TeranexConfig::outputFamilies()
{
    // The first two families are written out because their wire texts end in a suffix that the
    // dotless spelling lacks, which hd() cannot produce.
    static const QList<OutputFamily> families = [] {
        const QStringList all{QStringLiteral("23.98"), QStringLiteral("24"), QStringLiteral("25"),
                              QStringLiteral("29.97"), QStringLiteral("30"), QStringLiteral("50"),
                              QStringLiteral("59.94"), QStringLiteral("60")};
        const QStringList fast{QStringLiteral("50"), QStringLiteral("59.94"), QStringLiteral("60")};
        return QList<OutputFamily>{
            OutputFamily{QStringLiteral("525i NTSC"),
                         {OutputMode{QStringLiteral("59.94"), QStringLiteral("525i59.94 NTSC"),
                                     QStringLiteral("525i5994")}}},
            OutputFamily{
                QStringLiteral("625i PAL"),
                {OutputMode{QStringLiteral("50"), QStringLiteral("625i50 PAL"), QStringLiteral("625i50")}}},
            hd(QStringLiteral("720p"), fast),
            hd(QStringLiteral("1080i"), fast),
            hd(QStringLiteral("1080p"), all),
            hd(QStringLiteral("1080PsF"), all.mid(0, 5)),
            hd(QStringLiteral("2160p"), all),
        };
    }();
    return families;
}

// Finds the family and rate for either spelling: "1080p5994" matches no wire text, then matches a
// dotless one and gives 1080p with "59.94". Unknown text gives none.
std::optional<std::pair<OutputFamily, QString>> TeranexConfig::locate(const QString &wire)
{
    for (const OutputFamily &family : outputFamilies()) {
        for (const OutputMode &mode : family.modes) {
            if (mode.wire == wire)
                return std::pair(family, mode.rate);
        }
    }
    // A second pass, so that an exact wire text anywhere in the table goes before a dotless one.
    for (const OutputFamily &family : outputFamilies()) {
        for (const OutputMode &mode : family.modes) {
            if (mode.dotless == wire)
                return std::pair(family, mode.rate);
        }
    }
    return std::nullopt;
}

// Picks the family's mode with the preferred rate, or else the one closest by distance(). Going to
// 1080PsF with "50" preferred gives 25, which is exactly half. No preference, or one that is not a
// number, gives none.
std::optional<OutputMode> TeranexConfig::mode(const OutputFamily &family,
                                              const std::optional<QString> &preferring)
{
    if (!preferring)
        return std::nullopt;
    for (const OutputMode &mode : family.modes) {
        if (mode.rate == *preferring)
            return mode;
    }
    const std::optional<double> preferred = number(*preferring);
    if (!preferred || family.modes.isEmpty())
        return std::nullopt;
    if (family.modes.size() == 1)
        return family.modes.front();
    const OutputMode *best = nullptr;
    double bestDistance = 0;
    for (const OutputMode &mode : family.modes) {
        const std::optional<double> rate = number(mode.rate);
        const double d = rate ? distance(*rate, *preferred) : std::numeric_limits<double>::max();
        // The strict comparison keeps the earlier mode on a tie, and `!best` makes sure that one
        // is chosen.
        if (!best || d < bestDistance) {
            best = &mode;
            bestDistance = d;
        }
    }
    return *best;
}

// Spells a mode in the style of a text the unit reported. After "1080p5994" the dotless form is
// used; after "1080p59.94" or an unknown text, the wire form.
QString TeranexConfig::wireLike(const OutputMode &mode, const QString &reported)
{
    // Texts such as "1080p50" read the same in both spellings and say nothing of the unit's.
    bool dotless = false;
    for (const OutputFamily &family : outputFamilies()) {
        for (const OutputMode &known : family.modes)
            dotless = dotless || (known.dotless == reported && known.wire != reported);
    }
    return dotless ? mode.dotless : mode.wire;
}

// The key must be built as in merge(), with a slash between block and key. A missing entry gives
// an empty string, just like one stored empty.
QString TeranexConfig::string(const QMap<QString, QString> &values, const QString &block, const QString &key)
{
    return values.value(block + u'/' + key);
}
