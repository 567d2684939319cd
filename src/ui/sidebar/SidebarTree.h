#pragma once

#include <QSet>
#include <QUuid>

// The open parent rows of the sidebar (groups and camera rigs), kept across runs under
// "sidebarExpandedParents" as a list of upper-case UUID texts.
namespace SidebarTree {
// Anything but a list of strings reads as empty; texts that are no UUID are skipped.
QSet<QUuid> load();
void save(const QSet<QUuid> &ids);
// Adds one identifier to the stored set, whatever an open sidebar holds.
void expand(const QUuid &id);
} // namespace SidebarTree
