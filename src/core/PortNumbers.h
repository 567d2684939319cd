#pragma once

#include "core/Port.h"

#include <QHash>
#include <QList>

#include <optional>
#include <vector>

// Which port of a list shows each number. A number names the first port in the list that shows
// it; a router's lists run to thousands of ports, and a remote that routes by number as fast as
// it can would otherwise have each of its routes walk both lists.
class PortNumbers {
public:
    // Follows `ports` as they are now: looked up again only when a port's number or place moved.
    void follow(const QList<Port> &ports);

    // The place in the list of the first port that shows `number`; none when no port does.
    std::optional<qsizetype> find(qint64 number) const;

private:
    std::vector<qint64> shown_; // the number of the port at each place
    QHash<qint64, qsizetype> first_;
};
