#pragma once

#include "routelog/RouteLogTimeline.h"

#include <QAbstractListModel>
#include <QUuid>

// The rows of the route log sheet's timeline, kept by row id: a new timeline removes the rows it
// no longer has, inserts the ones it gains and redraws only the rows whose content changed, so
// the view keeps its scroll position and the rows under the pointer stay where they are.
class RouteLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { rowIdRole = Qt::UserRole + 1 };

    explicit RouteLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<RouteLogRow> &rows() const { return rows_; }
    const RouteLogRow &row(int index) const { return rows_.at(index); }
    int indexOf(const QString &rowId) const;
    void setRows(const QList<RouteLogRow> &rows);

    // What the last setRows did, for the tests and benchmarks.
    struct Touched {
        qsizetype removed = 0;
        qsizetype inserted = 0;
        qsizetype changed = 0;
        bool reset = false;
    };
    Touched lastTouched() const { return touched_; }

    // What identifies a row from one timeline to the next, without making the row id's text.
    struct Key {
        QUuid id;
        QString day;
        bool operator==(const Key &) const = default;
    };

private:
    bool mergeInOrder(const QList<RouteLogRow> &rows, const QList<Key> &keys);
    bool shiftDown(const QList<RouteLogRow> &rows, const QList<Key> &keys);
    bool moveByKeys(const QList<RouteLogRow> &rows, const QList<Key> &keys);
    void redrawChanged(const QList<RouteLogRow> &rows);

    QList<RouteLogRow> rows_;
    QList<Key> keys_;
    // Whether no two rows share a key, as the general merge needs.
    bool unique_ = true;
    Touched touched_;
};
