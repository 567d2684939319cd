#pragma once

#include "core/Port.h"
#include "ui/compact/PhonePortRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class RouterController;
struct RouterState;

// What the compact routing view shows, read from the controller: the context strip, the rows
// and each destination row's look. The view only places and paints these.
namespace PhoneRoutingRules {
// The filter field (and filtering) starts at this many visible destinations or sources.
inline constexpr int filterThreshold = 13;

struct Strip {
    bool panelChip = false;
    bool directChip = false;
    bool breakawayChip = false;
    bool levelRow = false;
    bool filterField = false;
    bool showsChipRow() const { return panelChip || directChip || breakawayChip; }
    bool divider() const { return showsChipRow() || levelRow || filterField; }
    bool operator==(const Strip &) const = default;
};
Strip strip(const RouterController &controller);

// The number a port is shown and found by.
inline qint64 shownNumber(const Port &port)
{
    return port.number();
}
// A destination's own name and, when the primary level routes a source to it, that source's
// name ("—" for a source the router lists no port for).
QStringList destinationNames(const RouterState &state, int primaryLevel, const Port &destination);
// The destinations listed for a filter text: it filters only while the field is shown.
QList<Port> rows(const RouterController &controller, const QString &filterText);
// What every destination row reads of the controller, gathered once per redraw.
struct RowContext {
    const RouterController *controller = nullptr;
    int level = 0;
    bool sourceLed = false;
    bool confirm = false;
    std::optional<int> selectedSource;
    std::optional<int> pendingDestination;
    QSet<int> targets;
    static RowContext of(const RouterController &controller);
};
// One destination's row, without its action.
PhonePortRow destinationRow(const RowContext &context, const Port &destination,
                            const std::optional<QString> &refusal);

// The accessibility label of the panel chip.
QString panelChipLabel(const QString &panelName);
// The empty state's lines: the message and the button ("Clear filter", "Show Full Router" or none).
struct Empty {
    QString symbol;
    QString message;
    QString detail;
    QString button;
};
Empty emptyState(const RouterController &controller, const QString &filterText);
// The fan-out header's label when a source is chosen: the source's name; none asks for one.
std::optional<QString> sendingSourceName(const RouterController &controller);

inline const QString lockedRefusal =
    QStringLiteral("Locked on the router. Unlock it there before routing to it.");
} // namespace PhoneRoutingRules
