#pragma once

#include "core/Port.h"

#include "ui/design/KeyedListModel.h"

#include <QHash>

// One section of a virtual panel editor's port list: port indices shown as "number  label", an
// index the router lacks as "Port n — not on this router". A row is known by its port, so a
// rename or a port added keeps the chosen row and the scroll.
class PortRowsModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role { indexRole = Qt::UserRole + 1, numberRole, missingRole };

    using KeyedListModel::KeyedListModel;

    void setRows(const QList<int> &indices, const QHash<int, const Port *> &ports);
    const QList<int> &rows() const { return rows_; }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<int> rows_;
    QHash<int, const Port *> ports_;
};
