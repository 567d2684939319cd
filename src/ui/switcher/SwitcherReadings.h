#pragma once

#include "drivers/switcher/ATEMConfig.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

struct Port;
struct RouterState;

// What the switcher views read out of the device-setting map and the routing state. Each is a
// plain lookup with its own fallback, so a missing or unreadable value never fails a view.
namespace SwitcherReadings {
using Settings = QMap<QString, QString>;

// An optional "+" or "-", then one or more digits, within 64 bits.
std::optional<qint64> signedNumber(const QString &text);
// One or more digits (an optional "+"), at most `maximum`.
std::optional<qint64> unsignedNumber(const QString &text, qint64 maximum);
// Only the exact text "true" counts as true.
bool flag(const Settings &settings, const QString &key);
// A signed integer of int range; `fallback` for no key and for text that does not read.
int integer(const Settings &settings, const QString &key, int fallback);
// A decimal number; 0 for no key and for text that does not read.
double decimal(const Settings &settings, const QString &key);

std::optional<int> program(const RouterState &state);
std::optional<int> preview(const RouterState &state);
QList<Port> auxes(const RouterState &state);
int dskCount(const Settings &settings);
int uskCount(const Settings &settings);
ATEMConfig::NextTransition nextSelection(const Settings &settings);
ATEMConfig::Style style(const Settings &settings);
ATEMConfig::KeyType keyType(const Settings &settings, int keyer);
// The stored rate of the style as shown, "—" when none is stored.
QString rateText(const Settings &settings, ATEMConfig::Style style);

// The "command" values the panel's buttons send.
QString layerCommand(ATEMConfig::NextTransition selection, ATEMConfig::NextTransition layer);
QString rateCommand(const Settings &settings, ATEMConfig::Style style, int step);

// Header controls.
int meCount(const Settings &settings);
int meSelected(const Settings &settings);

// Multiviewer: the reported windows of one multiviewer, ascending by window.
using Window = std::pair<int, int>; // window, source
QList<Window> windows(const Settings &settings, int multiViewer);
std::optional<qint64> multiViewerCount(const Settings &settings);
std::optional<qint64> reportedLayout(const Settings &settings, int multiViewer);
// The window after `from` among the reported ones; none at the last or for an unknown window.
std::optional<int> nextWindow(const QList<Window> &windows, int from);
// The source number a dropped text names, when a source has it.
std::optional<int> droppedSource(const QString &text, const RouterState &state);

// How the wall is arranged: the two large tiles, then the small ones in columns.
struct WallShape {
    bool largePair = false;
    int smallCount = 0;
    int columns = 0;
    bool operator==(const WallShape &) const = default;
};
WallShape wallShape(int windowCount, bool compact);
// The blocks a saved arrangement's thumbnail draws for that many windows.
QList<QRectF> thumbnailRects(int windowCount, QSizeF size);
} // namespace SwitcherReadings
