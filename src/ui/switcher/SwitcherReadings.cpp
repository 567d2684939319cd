/*
 * Turns the switcher's reported settings, which are text under dotted keys, into typed values, and
 * builds command text and wall geometry from them. Parsing goes through a strict digit reader
 * wrapped by signedNumber and unsignedNumber; the readers above those supply a fallback or nullopt
 * for missing or malformed text. The functions keep no state and change none: a command is only
 * returned as text, for the caller to send.
 */
#include "ui/switcher/SwitcherReadings.h"

#include "core/RouterState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SwitcherReadings {
namespace {
// Accepts ASCII digits alone, from first to last character: spaces, signs, other scripts' digits
// or an empty text give nullopt, while leading zeros are fine.
std::optional<qint64> digits(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits the 64-bit maximum and an 8 is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

std::optional<qint64> signedNumber(const QString &text)
{
    QStringView rest(text);
    bool negative = false;
    // One sign at most is removed, so "+-5" and a lone "-" both fail in digits.
    if (rest.startsWith(QLatin1Char('+')) || rest.startsWith(QLatin1Char('-'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    const std::optional<qint64> value = digits(rest);
    if (!value)
        return std::nullopt;
    // The magnitude was read as a non-negative value, so negating it cannot overflow; the price is
    // that the lowest 64-bit number is refused.
    return negative ? -*value : *value;
}

std::optional<qint64> unsignedNumber(const QString &text, qint64 maximum)
{
    QStringView rest(text);
    // Only a plus is removed, so any minus, even in "-0", gives nullopt.
    if (rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    const std::optional<qint64> value = digits(rest);
    if (!value || *value > maximum)
        return std::nullopt;
    return value;
}

bool flag(const Settings &settings, const QString &key)
{
    // Only the exact lower-case word counts; a missing key or "1" reads as false.
    return settings.value(key) == QLatin1String("true");
}

int integer(const Settings &settings, const QString &key, int fallback)
{
    const auto found = settings.constFind(key);
    if (found == settings.cend())
        return fallback;
    const std::optional<qint64> value = signedNumber(*found);
    // The range is checked before narrowing to int, so an oversized number gives the fallback, not
    // a wrapped value. "12a" gives the fallback too.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return int(*value);
}

double decimal(const Settings &settings, const QString &key)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

std::optional<int> program(const RouterState &state)
{
    return state.source(0, 0);
}

std::optional<int> preview(const RouterState &state)
{
    return state.source(1, 0);
}

QList<Port> auxes(const RouterState &state)
{
    QList<Port> found;
    for (const Port &port : state.destinations) {
        // Destinations 0 and 1 are the program and preview buses; the rest keep the order of the
        // state's list.
        if (port.index >= 2)
            found << port;
    }
    return found;
}

int dskCount(const Settings &settings)
{
    return integer(settings, QStringLiteral("dsk.count"), 0);
}

int uskCount(const Settings &settings)
{
    return integer(settings, QStringLiteral("usk.count"), 0);
}

ATEMConfig::NextTransition nextSelection(const Settings &settings)
{
    const QString text = settings.value(QStringLiteral("transition.next"), QStringLiteral("1"));
    // The limit of 255 makes the narrowing to quint8 lossless; missing, malformed or larger values
    // become 1.
    return {quint8(unsignedNumber(text, 255).value_or(1))};
}

ATEMConfig::Style style(const Settings &settings)
{
    const auto raw = unsignedNumber(settings.value(QStringLiteral("transition.style")), 255);
    // Two fallbacks apply: unreadable text becomes raw 0, and a raw number that names no style
    // becomes mix.
    return ATEMConfig::styleFromRaw(int(raw.value_or(0))).value_or(ATEMConfig::Style::mix);
}

ATEMConfig::KeyType keyType(const Settings &settings, int keyer)
{
    const QString key = QStringLiteral("usk.%1.type").arg(keyer);
    const auto raw = unsignedNumber(settings.value(key), 255);
    return ATEMConfig::keyTypeFromRaw(int(raw.value_or(0))).value_or(ATEMConfig::KeyType::luma);
}

QString rateText(const Settings &settings, ATEMConfig::Style style)
{
    // The stored text is shown as it came, without parsing; a dash stands for a rate not yet
    // reported.
    return settings.value(ATEMConfig::rate(style), QStringLiteral("—"));
}

QString layerCommand(ATEMConfig::NextTransition selection, ATEMConfig::NextTransition layer)
{
    // Toggles the layer within the selection: selection 3 with layer 1 sends "next:2", and
    // selection 2 with layer 1 sends "next:3". The command carries the whole resulting set, not
    // the change.
    ATEMConfig::NextTransition next = selection;
    if (selection.contains(layer)) {
        if (!(selection & layer).isEmpty())
            next = selection - layer;
    } else {
        next = selection | layer;
    }
    // The last layer of the set cannot be switched off.
    if (next.isEmpty())
        next = selection;
    return QStringLiteral("next:") + QString::number(next.raw);
}

QString rateCommand(const Settings &settings, ATEMConfig::Style style, int step)
{
    // Any 64-bit count reads as that count, so a huge stored rate steps down from 250, not 25.
    const qint64 stored = signedNumber(settings.value(ATEMConfig::rate(style))).value_or(25);
    // The inner clamp keeps the addition small whatever was stored; the outer one sets the range
    // sent. 25 with step 1 gives 26, 1 with step -1 stays 1, and 5000 with step -1 becomes 999 and
    // is sent as 250.
    const qint64 frames = std::clamp<qint64>(std::clamp<qint64>(stored, -1000, 1000) + step, 1, 250);
    return QStringLiteral("rate:%1:%2").arg(int(style)).arg(frames);
}

int meCount(const Settings &settings)
{
    return integer(settings, QStringLiteral("me.count"), 1);
}

int meSelected(const Settings &settings)
{
    return integer(settings, QStringLiteral("me.selected"), 0);
}

QList<Window> windows(const Settings &settings, int multiViewer)
{
    // The closing dot matters: without the dot after the number, multiviewer 1 would also match
    // the keys of multiviewer 10.
    const QString prefix = QStringLiteral("mv.%1.window.").arg(multiViewer);
    QList<Window> found;
    // Keys sort as text, so every window key of this multiviewer sits in one run.
    for (auto it = settings.lowerBound(prefix); it != settings.cend() && it.key().startsWith(prefix); ++it) {
        const auto window = signedNumber(it.key().mid(prefix.size()));
        const auto source = signedNumber(it.value());
        // An entry with an unreadable or out-of-range number is skipped on its own, and the other
        // windows are kept.
        if (!window || !source || *window < INT_MIN || *window > INT_MAX || *source < INT_MIN ||
            *source > INT_MAX)
            continue;
        found.append({int(*window), int(*source)});
    }
    // Text order puts window 10 before window 2, so the list is sorted by number. Two keys for the
    // same number, such as "2" and "02", both stay, in key order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Window &a, const Window &b) { return a.first < b.first; });
    return found;
}

std::optional<qint64> multiViewerCount(const Settings &settings)
{
    // No fallback here: nullopt lets the caller tell an unreported count from a reported 0.
    return signedNumber(settings.value(QStringLiteral("mv.count")));
}

std::optional<qint64> reportedLayout(const Settings &settings, int multiViewer)
{
    return signedNumber(settings.value(QStringLiteral("mv.%1.layout").arg(multiViewer)));
}

std::optional<int> nextWindow(const QList<Window> &windows, int from)
{
    // Follows the list's order without wrapping round: in windows 0, 1, 3 the one after 1 is 3,
    // while 3 and the absent 2 both give nullopt.
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i].first == from)
            return i + 1 < windows.size() ? std::optional<int>(windows[i + 1].first) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> droppedSource(const QString &text, const RouterState &state)
{
    const auto number = signedNumber(text);
    // Dropped text can come from anywhere, so it must be a whole number within int and match a
    // source in the state.
    if (!number || *number < INT_MIN || *number > INT_MAX ||
        !RouterState::findPort(int(*number), state.sources))
        return std::nullopt;
    return int(*number);
}

WallShape wallShape(int windowCount, bool compact)
{
    WallShape shape;
    // From three windows up, two are large and the rest small: 10 windows give 8 small ones in 4
    // columns, or 2 when compact. Two windows give no large pair and 2 columns.
    shape.largePair = windowCount >= 3;
    shape.smallCount = shape.largePair ? windowCount - 2 : windowCount;
    shape.columns = shape.smallCount == 0 ? 0 : compact ? 2 : std::min(shape.smallCount, 4);
    return shape;
}

QList<QRectF> thumbnailRects(int windowCount, QSizeF size)
{
    constexpr double gap = 1.5;
    const double w = size.width();
    const double h = size.height();
    QList<QRectF> rects;
    if (windowCount < 3) {
        // A count of 0 still draws one full block. Two windows in a width of 44 give columns of
        // (44 - 1.5) / 2 = 21.25.
        const int columns = std::max(windowCount, 1);
        const double width = (w - (columns - 1) * gap) / columns;
        for (int i = 0; i < columns; ++i)
            rects << QRectF(i * (width + gap), 0, width, h);
        return rects;
    }
    // The large pair takes 55 percent of the height less half a gap: 13.55 of 26, so the small
    // rows start at 15.05.
    const double top = 0.55 * h - 0.75;
    const double half = (w - gap) / 2;
    rects << QRectF(0, 0, half, top) << QRectF(half + gap, 0, half, top);
    const int small = windowCount - 2;
    // Adding 3 before dividing rounds up, so 5 small windows need 2 rows.
    const int rows = std::max((small + 3) / 4, 1);
    const double cell = (w - 3 * gap) / 4;
    const double y0 = top + gap;
    // The rows share what is left after their gaps: with 2 rows in a height of 26, each is (26 -
    // 15.05 - 1.5) / 2 = 4.725 high.
    const double height = (h - y0 - (rows - 1) * gap) / rows;
    for (int i = 0; i < small; ++i)
        rects << QRectF((i % 4) * (cell + gap), y0 + (i / 4) * (height + gap), cell, height);
    return rects;
}
} // namespace SwitcherReadings
