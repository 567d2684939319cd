#include "ui/supersource/SuperSourceSetPicker.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

void fillSetPicker(QComboBox &picker, const QString &allTitle, const QStringList &sets)
{
    QStringList shown;
    for (int i = 1; i < picker.count(); ++i)
        shown << picker.itemText(i);
    if (shown == sets && picker.count() > 0)
        return;
    const QSignalBlocker quiet(&picker);
    picker.clear();
    picker.addItem(allTitle, QString());
    for (const QString &set : sets)
        picker.addItem(set, set);
}
