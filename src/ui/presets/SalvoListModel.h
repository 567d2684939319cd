#pragma once

#include "core/Salvo.h"

#include <QAbstractListModel>

// The preset sheet's list as one flat column: group headers, preset rows, the empty-group lines
// and buttons, footers. Rows whose kinds and presets stay the same are updated in place, so the
// view keeps its scroll position and current row while the router changes.
class SalvoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { header, row, empty, saveButton, footer, newButton };
    struct Entry {
        Kind kind = Kind::header;
        QString text;
        std::optional<Salvo> salvo;
        bool operator==(const Entry &) const = default;
    };
    enum Role { kindRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<Entry> &entries);
    // The expanded row, whose read-out hint says a click hides its change list.
    void setExpandedID(const std::optional<QUuid> &id) { expanded_ = id; }
    const QList<Entry> &entries() const { return entries_; }
    const Entry &at(int row) const { return entries_[row]; }
    // Row heights changed (a row expanded or collapsed): the view lays the rows out again.
    void relayout();
    // The row of a preset, or -1.
    int rowOf(const QUuid &salvo) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Entry> entries_;
    std::optional<QUuid> expanded_;
};
