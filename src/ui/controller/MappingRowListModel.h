#pragma once

#include "ui/controller/LinkEditorModel.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>

// What one mapping row shows, worked out only when the row is painted.
struct MappingRowLook {
    // A desk button row (button number, then the router source it sends); otherwise an explicit
    // row (switcher input, then the number it maps to).
    bool buttonRow = true;
    bool stacked = false;
    bool adjusted = false;
    QString from;
    bool fromIsMenu = false;
    QString to;
    bool toIsMenu = false;
    std::optional<QString> stray;
    std::optional<QString> name;
    // The router lists the source but gives it no label: the name reads "not reported".
    bool nameUnreported = false;

    // Stacked, a button row past the last button whose source is a menu repeats its stray mark on
    // a third line, under the menu that would otherwise leave the mark far from the value.
    bool repeatsStray() const { return stacked && buttonRow && toIsMenu && stray.has_value(); }
    int lines() const { return repeatsStray() ? 3 : stacked ? 2 : 1; }
};

Q_DECLARE_METATYPE(MappingRowLook)

// The link editor's mapping rows as list rows. Rows are told apart by their id, so that a value
// change repaints one row and a reshaped table keeps the row the operator was on.
class MappingRowListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using MapRow = LinkEditorModel::MapRow;
    enum Role { lookRole = Qt::UserRole + 1 };

    MappingRowListModel(std::function<MappingRowLook(const MapRow &)> look,
                        std::function<QString(const MapRow &)> spoken, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<MapRow> &rows() const { return rows_; }
    // Shows a new table: other rows, or the same rows drawn another way.
    void reset(const QList<MapRow> &rows);
    // Shows new values of the same rows in the same order; only rows that moved repaint.
    void update(const QList<MapRow> &rows);
    // Every row drawn again: what their looks read around them (the device's names) changed.
    void relook();
    // The row's position, or -1.
    int find(const QUuid &id) const;

private:
    std::function<MappingRowLook(const MapRow &)> look_;
    std::function<QString(const MapRow &)> spoken_;
    QList<MapRow> rows_;
};
