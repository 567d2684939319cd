#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

// A picker's items brought up to date in place: an item keeps its place while its data stays, so
// an open list stays open on the same picker and the chosen item stays chosen; only items whose
// data came or went are inserted or removed, and texts are set again only where they changed.
// The picker sends no signals meanwhile.
namespace ComboItems {

struct Item {
    QString text;
    QVariant data;
    QIcon icon = {};
    bool separator = false; // a divider between groups of items, with no text or data of its own
};

void set(QComboBox *box, const QList<Item> &items);

} // namespace ComboItems
