#pragma once

#include "core/Salvo.h"

#include "ui/design/KeyedListModel.h"

#include <QHash>

// The preset sheet's list as one flat column: group headers, preset rows, the empty-group lines
// and buttons, footers. Each row is known by its preset (the others by their kind and text), so
// the view keeps its scroll position and current row while presets come, go or change.
class SalvoListModel : public KeyedListModel {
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

    using KeyedListModel::KeyedListModel;

    void setEntries(const QList<Entry> &entries);
    // The expanded row, whose read-out hint says a click hides its change list.
    void setExpandedID(const std::optional<QUuid> &id) { expanded_ = id; }
    const QList<Entry> &entries() const { return entries_; }
    const Entry &at(int row) const { return byKey_.find(keyAt(row)).value(); }
    // Row heights changed (a row expanded or collapsed): the view lays the rows out again.
    void relayout();
    // The row of a preset, or -1.
    int rowOf(const QUuid &salvo) const;

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Entry> entries_;
    QHash<QString, Entry> byKey_;
    std::optional<QUuid> expanded_;
};
