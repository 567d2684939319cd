#pragma once

#include "ui/compact/PhonePortRow.h"

#include <QAbstractListModel>
#include <QList>

// The rows of one compact list, each keyed by its port's index. Handing it new rows that keep the
// keys tells the list only which rows look different, so a burst of device reports repaints just
// the changed rows on screen; rows whose height may change relay the list out.
class PhonePortRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        int key; // the port's index
        PhonePortRow row;
    };
    // A row that looks different after new rows came with the same keys, and how it looked.
    struct Change {
        int row;
        PhonePortRow before;
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<Entry> entries);
    const PhonePortRow &rowAt(int row) const { return entries_.at(row).row; }
    int keyAt(int row) const { return entries_.at(row).key; }
    int rowOf(int key) const;
    // Whether any row shows the sending spinner.
    bool anySending() const { return sending_ > 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    // Rows whose look changed while every height stayed: the list repaints those on screen. A
    // dataChanged would make the list lay out all its rows again.
    void rowsRestyled(const QList<int> &rows);
    // Every row whose look changed while the keys stayed, with its old look, once the new rows
    // are in place (before the list is told to repaint or lay out).
    void rowsChanged(const QList<PhonePortRowModel::Change> &changes);

private:
    QList<Entry> entries_;
    int sending_ = 0;
};
