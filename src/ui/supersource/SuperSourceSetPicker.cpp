#include "ui/supersource/SuperSourceSetPicker.h"

#include "ui/design/ComboItems.h"

#include <QComboBox>
#include <QStringList>

void fillSetPicker(QComboBox &picker, const QString &allTitle, const QStringList &sets)
{
    // In place: a set that came or went leaves the others, the open list and the choice alone.
    QList<ComboItems::Item> items{{allTitle, QString()}};
    for (const QString &set : sets)
        items.append({set, set});
    ComboItems::set(&picker, items);
}
