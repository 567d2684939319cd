#pragma once

#include "core/Port.h"
#include "ui/panel/SelectableRow.h"

#include <QAbstractListModel>
#include <QList>

class RouterController;

// The rows of one pane of the list layout (sources or destinations), read from the controller
// with the values every row shares computed once per change, and what a click on a row does in
// the current routing direction and take mode.
class PortListModel : public QAbstractListModel {
    Q_OBJECT
public:
    PortListModel(RouterController &controller, PortKind side, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    PortKind side() const { return side_; }
    const QList<Port> &ports() const { return ports_; }
    SelectableRow row(int row) const;
    QString subtitleOrEmpty() const;
    std::optional<QString> subtitle() const;

    // A single click, a double click (rename) and a click on the chip's badge.
    void click(int row);
    void doubleClick(int row);
    void badgeClick(int row);
    // The port with this index starts being renamed, wherever its row is now.
    void rename(int index);

    // The signal line of a source row; none without a reported status or with the lamps off.
    std::optional<QString> signalDetail(const Port &port) const;
    std::optional<bool> signalPresent(const Port &port) const;

private:
    void refresh();

    RouterController &controller_;
    PortKind side_;
    QList<Port> ports_;
    QString search_;
    QList<Port> unfiltered_;
    bool showSignalStatus_ = true;
};
