#pragma once

#include <QAbstractListModel>
#include <QStringList>

// A list model whose rows are known by key (an entry's id, a port's index): a new list is brought
// in by removing the rows whose key went, moving and inserting the others into the new order and
// telling the kept rows they may have changed, never by a reset. The views keep their current
// row, their selection and their scroll while the list changes under the operator.
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The row showing the key, or -1.
    int rowOfKey(const QString &key) const;

protected:
    const QString &keyAt(int row) const { return keys_.at(row); }
    const QStringList &keys() const { return keys_; }
    // The subclass holds the rows of both lists while this runs, and drops the old ones after.
    void setKeys(const QStringList &keys);

private:
    void removeGone(const QStringList &keys);

    QStringList keys_;
};
