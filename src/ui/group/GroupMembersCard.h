#pragma once

#include <QHash>
#include <QSet>
#include <QUuid>
#include <QWidget>

class CardLabel;
class DeviceGroupView;
class GroupMemberRow;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The members card: one row per member on this computer in rack order, kept per member id and
// updated in place, then the add menu. The list scrolls inside the card.
class GroupMembersCard : public QWidget {
    Q_OBJECT
public:
    explicit GroupMembersCard(DeviceGroupView &view, QWidget *parent = nullptr);
    void refresh();
    void refreshRows(const QSet<QUuid> &ids);
    void refreshAnswers();

    GroupMemberRow *row(const QUuid &member) const { return rows_.value(member); }
    QList<GroupMemberRow *> rowsInOrder() const;
    QLabel *emptyText() const { return empty_; }
    QToolButton *addMenu() const { return add_; }
    QScrollArea *scrollArea() const { return scroll_; }
    CardLabel *title() const { return title_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAddMenu();
    void refreshRow(GroupMemberRow *row, int position);

    DeviceGroupView &view_;
    CardLabel *title_;
    QLabel *empty_;
    QScrollArea *scroll_;
    QWidget *list_;
    QVBoxLayout *listLayout_;
    QToolButton *add_;
    QHash<QUuid, GroupMemberRow *> rows_;
    QList<QUuid> order_;
};
