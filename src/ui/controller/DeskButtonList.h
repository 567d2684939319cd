#pragma once

#include <QListView>

// The list of desk button rows. A row's marks and dimming change its colours, never its height,
// so a change of those alone repaints the row instead of laying every row out and measuring its
// texts again, which the plain list does on any change of an item's data.
class DeskButtonList : public QListView {
    Q_OBJECT
public:
    explicit DeskButtonList(QWidget *parent = nullptr);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles) override;
};
