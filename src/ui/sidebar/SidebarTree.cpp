#include "ui/sidebar/SidebarTree.h"

#include "core/Preferences.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

const QString key = QStringLiteral("sidebarExpandedParents");

} // namespace

namespace SidebarTree {

QSet<QUuid> load()
{
    const QVariant stored = Preferences::settings()->value(key);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    const QVariantList items = stored.toList();
    QSet<QUuid> ids;
    for (const QVariant &item : items) {
        if (item.typeId() != QMetaType::QString)
            return {};
        const QUuid id = QUuid::fromString(item.toString());
        if (!id.isNull())
            ids.insert(id);
    }
    return ids;
}

void save(const QSet<QUuid> &ids)
{
    QStringList texts;
    for (const QUuid &id : ids)
        texts.append(id.toString(QUuid::WithoutBraces).toUpper());
    Preferences::settings()->setValue(key, texts);
}

void expand(const QUuid &id)
{
    QSet<QUuid> ids = load();
    ids.insert(id);
    save(ids);
}

} // namespace SidebarTree
