/*
 * Sends changes limited to the state and connected roles straight to QAbstractItemView, past
 * QListView's handling.
 */
#include "ui/controller/DeskButtonList.h"

#include "ui/controller/DeskButtonListModel.h"

#include <algorithm>

DeskButtonList::DeskButtonList(QWidget *parent)
    : QListView(parent)
{ }

void DeskButtonList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    // In Qt an empty role list means anything may have changed; all_of would accept it, hence the
    // separate test.
    const bool lookOnly = !roles.isEmpty() && std::all_of(roles.cbegin(), roles.cend(), [](int role) {
        return role == DeskButtonListModel::stateRole || role == DeskButtonListModel::connectedRole;
    });
    if (lookOnly)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListView::dataChanged(topLeft, bottomRight, roles);
}

#include "moc_DeskButtonList.cpp"
