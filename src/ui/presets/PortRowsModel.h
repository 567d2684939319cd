#pragma once

#include "core/Port.h"

#include <QAbstractListModel>
#include <QHash>

// One section of a virtual panel editor's port list: port indices shown as "number  label", an
// index the router lacks as "Port n — not on this router".
class PortRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { indexRole = Qt::UserRole + 1, numberRole, missingRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<int> &indices, const QHash<int, const Port *> &ports);
    const QList<int> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<int> rows_;
    QHash<int, const Port *> ports_;
};
