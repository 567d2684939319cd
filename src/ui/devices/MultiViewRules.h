#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct MultiViewConfig;
struct RouterState;

// What the MultiView panel shows and writes, from the unit's routing and settings. The unit's
// outputs are its windows, then the solo output, then the audio monitor output.
namespace MultiViewRules {

struct Write {
    QString key;
    QString value;
    bool operator==(const Write &) const = default;
};

int visibleViewCount(int destinations, const MultiViewConfig &config);
std::optional<int> soloOutput(int destinations);
std::optional<int> audioOutput(int destinations);
bool soloOn(const MultiViewConfig &config);
QString activeLayout(const MultiViewConfig &config);
// The unit's own layout joins the choices unless it is refused as too large to show.
QStringList layoutChoices(const MultiViewConfig &config);
int layoutColumns(const QString &title);
// The operator's sentence for a refused layout; none for a layout the panel shows.
std::optional<QString> layoutRefusal(const MultiViewConfig &config);
// The writes that choosing a layout makes, in order.
QList<Write> selectLayout(const MultiViewConfig &config, const QString &title);
// A source's name: the port's label, or "—" when no port has that index.
QString sourceName(const RouterState &state, std::optional<int> source);
QString windowName(const RouterState &state, int window);
QString windowSpoken(const RouterState &state, int window, std::optional<int> source);
// Two columns from 620 usable points (the width less 32); one below, once a width is known.
bool twoColumns(int width);

} // namespace MultiViewRules
