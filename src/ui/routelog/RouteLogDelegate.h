#pragma once

#include "routelog/RouteLogTimeline.h"
#include "ui/design/DesignEnv.h"

#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

class RouteLogModel;

// What every row of the route log list is drawn with; the sheet owns it and updates it before a
// repaint.
struct RouteLogRowContext {
    bool narrow = false;
    int pad = 1;
    std::optional<QUuid> selectedID;
    qsizetype sources = 0; // the router's inputs now
    // The router's levels now: with more than one, a route row names its level, or the rows of one
    // take on several levels would read alike.
    qsizetype levels = 0;
    DesignEnv env;
    // The part of the list being painted, in viewport coordinates; empty when not known. Cells
    // outside it are not laid out, so a repaint under the pause pill costs a corner of a row.
    QRect exposed;
};

// Paints every kind of route log row in the shared column table: route, member, press, away
// window, seam, lock and day rows. Rows have fixed heights by kind, so the list's cost follows
// what is visible.
class RouteLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RouteLogDelegate(const RouteLogModel &model, const RouteLogRowContext &context,
                     QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Over a who cell, the full attribution as its hover help; the compact cell's symbol alone
    // does not say it.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a row's who cell stands in a row of that rectangle; empty when it shows none.
    QRect whoRect(const QRect &rowRect, const RouteLogRow &row) const;
    static int routeRowHeight();

private:
    void paintRoute(QPainter &p, const QRectF &rect, const RouteLogEntry &entry, bool indent, bool dim,
                    bool showWho) const;
    void paintPress(QPainter &p, const QRectF &rect, const RouteLogPressRow &press) const;
    void paintWindow(QPainter &p, const QRectF &rect, const RouteLogWindowRow &window) const;
    void paintSeam(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const;
    void paintLock(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const;
    void paintSeamLine(QPainter &p, const QRectF &rect, const QString &text, const QColor &ink) const;
    void paintSelection(QPainter &p, const QRectF &rect, const RouteLogEntry &entry) const;
    void paintGutter(QPainter &p, double x, const QRectF &rect,
                     const std::optional<RouteLogOrigin> &origin) const;

    const RouteLogModel &model_;
    const RouteLogRowContext &context_;
};
