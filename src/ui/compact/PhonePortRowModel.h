#pragma once

#include "ui/compact/PhonePortRow.h"

#include <QAbstractListModel>
#include <QList>

// The rows of one compact list, each keyed by its port's id. Handing it new rows that keep the
// keys tells the list only which rows look different, so a burst of device reports repaints just
// the changed rows on screen; rows whose height may change relay the list out.
class PhonePortRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        PhonePortRow row;
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<Entry> entries);
    const PhonePortRow &rowAt(int row) const { return entries_.at(row).row; }
    const QString &idAt(int row) const { return entries_.at(row).id; }
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Entry> entries_;
};
