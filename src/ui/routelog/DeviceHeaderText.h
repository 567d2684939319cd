#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RouterController;
struct RouterConnection;
struct RouterState;

// What the device header says about a device, from its saved record and its live state.
namespace DeviceHeaderText {
// The reported model, else the catalogue camera's label or the type's name.
QString model(const RouterConnection &connection, const RouterState &state);
// A Videohub-type entry whose device does not report a Videohub model: a routing matrix, whose
// ports are "sources" and "destinations" rather than "in" and "out".
bool isRoutingMatrix(const RouterConnection &connection, const RouterState &state);

struct Counts {
    qsizetype sources = 0;
    qsizetype destinations = 0;
    QString level; // the name of the level the crosspoint views show
    // The shown virtual panel's port counts; none while the whole router is shown.
    std::optional<std::pair<qsizetype, qsizetype>> visible;
};
// "16 in × 12 out · Video", "4 of 16 in × 3 of 12 out · Video", or the level alone.
QString specs(const Counts &counts, bool routingMatrix);
// The widest text the specs line can hold, to reserve its width.
QString specsTemplate(qsizetype sources, qsizetype destinations, const QStringList &levelNames,
                      const QString &fallbackLevel, bool routingMatrix);
// "This computer", "Not cabled yet", "Demo", the host or Bonjour name, "No address"; empty for an
// offload deck.
QString address(const RouterConnection &connection);

// The same read from a controller; specs only for routers.
std::optional<QString> specs(const RouterController &controller);
QString specsTemplate(const RouterController &controller);
// The type the record stands for: a simulator stands for the type it imitates.
QString vendorSymbol(const RouterConnection &connection);
} // namespace DeviceHeaderText
