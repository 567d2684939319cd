/*
 * Keeps the ids of expanded rows as one string list in the preferences, read afresh on each call,
 * so no state is held in memory here.
 */
#include "ui/adddevice/SidebarExpansion.h"

#include "core/Preferences.h"

#include <QSettings>
#include <QStringList>
#include <QUuid>

namespace {

const QString key = QStringLiteral("sidebarExpandedParents");

QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

void SidebarExpansion::expand(const QUuid &id)
{
    const std::unique_ptr<QSettings> settings = Preferences::settings();
    QStringList expanded = settings->value(key).toStringList();
    // Ignoring case matches ids stored in either form, and returning here keeps duplicates out.
    if (expanded.contains(text(id), Qt::CaseInsensitive))
        return;
    expanded.append(text(id));
    settings->setValue(key, expanded);
}

bool SidebarExpansion::isExpanded(const QUuid &id)
{
    return Preferences::settings()->value(key).toStringList().contains(text(id), Qt::CaseInsensitive);
}
