#pragma once

#include "ui/deck/ConnectorRow.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What a HyperDeck's connections page shows, worked out from the deck's settings map, the
// connection status and the saved address. Pure: the sheet redraws only when this changes.
namespace DeckConnections {

struct Item {
    enum class Kind { connector, value, note, port, device };
    Kind kind = Kind::connector;
    ConnectorRow::Values connector;
    QString label;
    QString value;
    bool operator==(const Item &) const = default;
};

struct Section {
    QString header;
    QList<Item> items;
    QString footer;
    bool operator==(const Section &) const = default;
};

struct Page {
    bool offline = false;
    QList<Section> sections;
    QList<std::pair<QString, QString>> everything; // the raw keys, in code-point order
    bool operator==(const Page &) const = default;
};

Page read(const QMap<QString, QString> &settings, bool connected, const QString &host);
ConnectorRow::Values slotRow(const QMap<QString, QString> &settings, int slot);
ConnectorRow::Values driveRow(const QMap<QString, QString> &settings);
ConnectorRow::Values nasRow(const QMap<QString, QString> &settings);
// The sheet's minimum and ideal heights for a main window of `windowHeight`.
int minimumHeight(double windowHeight);
int idealHeight(double windowHeight);

} // namespace DeckConnections
