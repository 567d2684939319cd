#pragma once

#include "links/DeviceLink.h"

#include <QList>
#include <QString>

#include <optional>

// The three shapes in which the link editor offers a link.
enum class LinkRecipe { routeToMonitor, tallyFromSwitcher, followSwitcher };

namespace LinkRecipes {

QList<LinkRecipe> all();
QString rawValue(LinkRecipe recipe);
std::optional<LinkRecipe> fromRawValue(const QString &raw);
QString title(LinkRecipe recipe);
QString explanation(LinkRecipe recipe);
QString symbol(LinkRecipe recipe);
// The recipe a stored link reads as, from its action alone.
LinkRecipe of(const DeviceLink::Action &action);

} // namespace LinkRecipes
