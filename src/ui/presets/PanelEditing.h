#pragma once

#include <QList>
#include <QSet>
#include <QString>

struct Port;
struct SubPanel;

// The rules of the virtual panel editor, apart from its widgets.
namespace PanelEditing {

// 640 wide; the window height less 130, within 360 … 640.
int sheetHeight(double windowHeight);
// Sorted ascending, each index once.
QList<int> normalised(const QList<int> &indices);
// An empty filter, a label containing it (case ignored), or exactly the port's shown number.
bool matches(const Port &port, const QString &search);
// The ports not in the panel that pass the filter, in the router's order.
QList<int> available(const QList<Port> &ports, const QSet<int> &inPanel, const QString &search);
// In-panel indices the router has no port for.
int missing(const QList<int> &indices, const QList<Port> &ports);
// A name with something besides blanks, and at least one port of each kind.
bool isSavable(const SubPanel &panel);
// "Save (3×2)".
QString saveCaption(const SubPanel &panel);

} // namespace PanelEditing
