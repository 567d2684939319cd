#include "ui/design/ChosenRows.h"

#include <QAbstractItemView>

namespace {

bool chosen(const QAbstractItemView &view, const QModelIndex &index)
{
    const QItemSelectionModel *selection = view.selectionModel();
    return index.isValid() &&
        ((selection && selection->isSelected(index)) || index.data(ChosenRows::role).toBool());
}

} // namespace

void ChosenRows::enter(QAbstractItemView &view)
{
    QAbstractItemModel *model = view.model();
    if (!model || !view.selectionModel() || chosen(view, view.currentIndex()))
        return;
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (chosen(view, index)) {
            view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            return;
        }
    }
}
