#pragma once

#include <QHash>
#include <QToolButton>
#include <QWidget>

class DeviceGroupView;
class GroupActionButton;
class GroupCensusLabel;
class QHBoxLayout;
class QLabel;
struct GroupControl;

// The body of the "Group Actions" card: the kind's controls (buttons enabled and explained by
// each action's plan, menus always offered), the census, the erase band of a recorder group and
// the note on what the group shares.
class GroupActionCard : public QWidget {
    Q_OBJECT
public:
    explicit GroupActionCard(DeviceGroupView &view, QWidget *parent = nullptr);
    void refresh();

    GroupActionButton *button(const QString &actionID) const { return buttons_.value(actionID); }
    QToolButton *menu(const QString &menuID) const { return menus_.value(menuID); }
    GroupActionButton *eraseAllButton() const { return eraseAll_; }
    GroupCensusLabel *census() const { return census_; }
    QLabel *note() const { return note_; }
    QWidget *eraseBand() const { return band_; }

private:
    void rebuildControls();
    void refreshButton(GroupActionButton *button, const QString &actionID);

    DeviceGroupView &view_;
    QWidget *controlRow_;
    QHBoxLayout *controlLayout_;
    QLabel *noControls_;
    GroupCensusLabel *census_;
    QWidget *band_;
    GroupActionButton *eraseAll_;
    QLabel *note_;
    QStringList controlIDs_;
    QHash<QString, GroupActionButton *> buttons_;
    QHash<QString, QToolButton *> menus_;
};

// A group control menu: a quiet face whose sectioned menu is rebuilt each time it opens.
class GroupMenuButton : public QToolButton {
    Q_OBJECT
public:
    GroupMenuButton(DeviceGroupView &view, const QString &menuID, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fill();
    DeviceGroupView &view_;
    QString menuID_;
    QString symbol_;
};
