#pragma once

class QUuid;

// The sidebar's expanded rows, kept in the preferences: the receipt opens the group it made so
// that the sidebar shows it expanded once the sheet has closed.
namespace SidebarExpansion {
void expand(const QUuid &id);
bool isExpanded(const QUuid &id);
} // namespace SidebarExpansion
