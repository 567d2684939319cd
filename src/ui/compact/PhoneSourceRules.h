#pragma once

#include "core/Port.h"
#include "ui/compact/PhonePortRow.h"
#include "ui/design/SystemColor.h"

#include <QList>
#include <QString>

#include <optional>

class RouterController;

// What the compact source sheet shows for one destination (or, without one, for the source to
// send), read afresh from the controller each time it draws.
namespace PhoneSourceRules {
struct Line {
    QString text;
    SystemColor color = SystemColor::secondaryLabel;
    bool operator==(const Line &) const = default;
};

struct Header {
    Line eyebrow;
    QString headline;
    Line fedBy;
    bool directNotice = false;
    bool operator==(const Header &) const = default;
};

// The source routed to the destination on the primary level; none without a destination.
std::optional<int> currentSource(const RouterController &controller, std::optional<int> destination);
// The source the list opens centred on.
std::optional<int> markedSource(const RouterController &controller, std::optional<int> destination);
Header header(const RouterController &controller, std::optional<int> destination);
// The listed sources for a filter text (the field and the filtering start at 13 sources).
QList<Port> filteredSources(const RouterController &controller, const QString &filter);
// One source's row, without its action; `showSignalStatus` is the operator's preference.
PhonePortRow sourceRow(const RouterController &controller, std::optional<int> destination, const Port &source,
                       bool showSignalStatus);
// The line shown when no source is listed.
QString noMatch(const QString &filter);

inline const QString directNoticeTitle = QStringLiteral("Direct — tapping a source routes immediately");
} // namespace PhoneSourceRules
