#pragma once

#include "core/Port.h"
#include "groups/PortLabels.h"

#include <QAbstractListModel>
#include <QHash>

// The editing buffer of one side's port names: each row keeps the name shown when the buffer
// was built (`original`) and the text being typed (`name`); a row is changed when they differ
// exactly.
class LabelBufferModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Editable {
        PortKind kind = PortKind::source;
        int index = 0;
        qint64 number = 0;
        QString original;
        QString name;
        bool changed() const { return name != original; }
        bool operator==(const Editable &) const = default;
    };
    enum Role { numberRole = Qt::UserRole + 1, originalRole, changedRole };

    LabelBufferModel(PortKind kind, QObject *parent = nullptr);

    // Rebuilds from the ports: a name comes from `imported` when it names the port, else from a
    // pending typed edit, else the port's label.
    void rebuild(const QList<Port> &ports, const QMap<qint64, QString> *imported = nullptr);
    const QList<Editable> &rows() const { return rows_; }
    QList<Editable> changedRows() const;
    void revert(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    PortKind kind_;
    QList<Editable> rows_;
};
