#include "ui/design/ComboItems.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ComboItems {

namespace {

int laterWithData(const QComboBox *box, int from, const QVariant &data)
{
    for (int i = from; i < box->count(); ++i)
        if (box->itemData(i) == data)
            return i;
    return -1;
}

} // namespace

void set(QComboBox *box, const QList<Item> &items)
{
    const QSignalBlocker quiet(box);
    for (int i = 0; i < int(items.size()); ++i) {
        const Item &item = items[i];
        if (i < box->count() && box->itemData(i) != item.data) {
            // Items before the next one still wanted went; an item not there yet comes here.
            const int found = laterWithData(box, i + 1, item.data);
            if (found > i) {
                for (int gone = found - 1; gone >= i; --gone)
                    box->removeItem(gone);
            } else if (item.separator) {
                box->insertSeparator(i);
            } else {
                box->insertItem(i, item.icon, item.text, item.data);
            }
        } else if (i >= box->count()) {
            if (item.separator)
                box->insertSeparator(i);
            else
                box->addItem(item.icon, item.text, item.data);
        }
        if (item.separator)
            continue;
        if (box->itemText(i) != item.text)
            box->setItemText(i, item.text);
        if (box->itemIcon(i).cacheKey() != item.icon.cacheKey())
            box->setItemIcon(i, item.icon);
    }
    while (box->count() > items.size())
        box->removeItem(box->count() - 1);
}

} // namespace ComboItems
