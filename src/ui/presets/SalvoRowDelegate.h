#pragma once

#include "ui/design/RowControl.h"

#include <QDateTime>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>

class RouterController;
struct Salvo;

// Draws the preset sheet's flat list: a preset row (status icon, name and status line, the
// Update and Fire buttons, and the change list when expanded) and the headers, footers, lines
// and buttons around the groups. A row diffs its preset once per paint, so only rows on screen
// cost anything when the router changes. The two buttons are hit regions told apart from the
// row click here.
class SalvoRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SalvoRowDelegate(RouterController &controller, QObject *parent = nullptr);

    void setExpanded(const std::optional<QUuid> &id) { expanded_ = id; }
    // The row whose change list is fading out; its list keeps its room until it has.
    void setClosing(const std::optional<QUuid> &id) { closing_ = id; }
    // How far the change lists have faded: the expanded one's opacity, the closing one's is the rest.
    void setExpansionFade(double opening) { opening_ = opening; }
    // The opacity of a row's change list; 0 for a row that shows none.
    double expansionOpacity(const QUuid &id) const;
    void setNow(const QDateTime &now) { now_ = now; }

    std::function<void(const Salvo &)> onToggle;
    std::function<void(const Salvo &)> onFire;
    std::function<void(const Salvo &)> onUpdate;
    std::function<void()> onSaveCurrent;

    static QRect fireRect(const QRect &row);
    static QRect updateRect(const QRect &row);
    // Fire needs a connected router and something to send; Update, a preset that differs.
    bool canFire(const Salvo &salvo) const;
    bool canUpdate(const Salvo &salvo) const;
    // What a row offers assistive technology: the row's toggle, and its Update and Fire buttons.
    RowAccess access(const QModelIndex &index, const QRect &rowRect) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintRow(QPainter &painter, const QRect &rect, const Salvo &salvo, bool focused) const;
    void paintButton(QPainter &painter, const QRect &rect, const QString &text, bool prominent) const;

    RouterController &controller_;
    std::optional<QUuid> expanded_;
    std::optional<QUuid> closing_;
    double opening_ = 1;
    QDateTime now_;
};
