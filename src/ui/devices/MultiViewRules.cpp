/*
 * Turns the unit's settings and its count of destinations into what the panel shows, and a chosen
 * layout into settings to write. The functions keep no state and send nothing; the caller performs
 * the writes. Solo and audio are counted back from the end of the destinations: 18 of them leave 0
 * to 15 for windows, 16 for solo and 17 for audio.
 */
#include "ui/devices/MultiViewRules.h"

#include "core/MultiViewConfig.h"
#include "core/RouterState.h"

namespace MultiViewRules {

namespace {
// The 2x2 default applies only when the key is absent; a reported empty value comes back empty.
QString layoutValue(const MultiViewConfig &config)
{
    return config.raw.value(QStringLiteral("Layout"), QStringLiteral("2x2"));
}
const QStringList knownLayouts{QStringLiteral("2x2"), QStringLiteral("3x3"), QStringLiteral("4x4")};
} // namespace

int visibleViewCount(int destinations, const MultiViewConfig &config)
{
    // 18 destinations and a view count of 4 give 4; with 0 or 1 destinations the subtraction is
    // held at 0.
    return std::min(std::max(destinations - 2, 0), config.viewCount());
}

std::optional<int> soloOutput(int destinations)
{
    return destinations < 2 ? std::nullopt : std::optional(destinations - 2);
}

std::optional<int> audioOutput(int destinations)
{
    return destinations < 1 ? std::nullopt : std::optional(destinations - 1);
}

bool soloOn(const MultiViewConfig &config)
{
    return config.boolValue(QStringLiteral("Solo enabled"));
}

QString activeLayout(const MultiViewConfig &config)
{
    return soloOn(config) ? QStringLiteral("Solo") : layoutValue(config);
}

QStringList layoutChoices(const MultiViewConfig &config)
{
    QStringList choices{QStringLiteral("Solo")};
    choices += knownLayouts;
    const QString layout = layoutValue(config);
    // An accepted 2x3 goes in right after Solo: Solo, 2x3, 2x2, 3x3, 4x4.
    if (!layout.isEmpty() && !choices.contains(layout) && !config.layoutRefused())
        choices.insert(1, layout);
    return choices;
}

std::optional<QString> layoutRefusal(const MultiViewConfig &config)
{
    if (!config.layoutRefused())
        return std::nullopt;
    QString shown = layoutValue(config);
    if (shown.size() > 24)
        shown = shown.left(24) + QStringLiteral("…");
    return QStringLiteral("The unit reports the layout “%1”, larger than this app shows (at most %2 columns "
                          "and %2 rows), so the windows are laid out as 2x2.")
        .arg(shown)
        .arg(MultiViewConfig::layoutSideLimit);
}

int layoutColumns(const QString &title)
{
    if (title == QStringLiteral("Solo"))
        return 1;
    const QStringList pieces = title.split(QLatin1Char('x'), Qt::SkipEmptyParts);
    bool ok = false;
    // 3x3 gives 3 and 0x4 is raised to 1; text with no number before the x, or nothing to split,
    // falls back to 2.
    const int columns = pieces.isEmpty() ? 2 : pieces.first().toInt(&ok);
    if (!pieces.isEmpty() && !ok)
        return 2;
    return std::clamp(columns, 1, MultiViewConfig::layoutSideLimit);
}

QList<Write> selectLayout(const MultiViewConfig &config, const QString &title)
{
    // Only the flag is written; Layout is left out of the writes.
    if (title == QStringLiteral("Solo"))
        return {{QStringLiteral("Solo enabled"), QStringLiteral("true")}};
    QList<Write> writes;
    if (soloOn(config))
        writes.append({QStringLiteral("Solo enabled"), QStringLiteral("false")});
    writes.append({QStringLiteral("Layout"), title});
    return writes;
}

QString sourceName(const RouterState &state, std::optional<int> source)
{
    const auto port = source ? RouterState::port(*source, state.sources) : std::nullopt;
    return port ? port->label : QStringLiteral("—");
}

QString windowName(const RouterState &state, int window)
{
    const auto port = RouterState::port(window, state.destinations);
    return port ? port->label : QStringLiteral("View %1").arg(window + 1);
}

QString windowSpoken(const RouterState &state, int window, std::optional<int> source)
{
    return QStringLiteral("View %1, showing ").arg(window + 1) +
        (source ? sourceName(state, source) : QStringLiteral("nothing"));
}

bool twoColumns(int width)
{
    const int usable = width - 32;
    // Width 652 leaves 620 and gives two columns, 651 gives one; a width of 32 or less counts as
    // not yet known and gives two. The 32 matches the two side margins of 16 that MultiViewView
    // sets.
    return !(usable > 0 && usable < 620);
}

} // namespace MultiViewRules
