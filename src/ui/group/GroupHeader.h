#pragma once

#include <QWidget>

class DeviceGroupView;
class GroupKindTile;
class QLabel;
class QLineEdit;
class QToolButton;

// The top row of the group page: the kind tile, the group's name (renamed in place: Return or
// leaving the field makes one rename), the size line and the pencil.
class GroupHeader : public QWidget {
    Q_OBJECT
public:
    explicit GroupHeader(DeviceGroupView &view, QWidget *parent = nullptr);
    void refresh();

    QLabel *nameLabel() const { return name_; }
    QLineEdit *nameField() const { return field_; }
    QLabel *sizeLabel() const { return size_; }
    QToolButton *pencil() const { return pencil_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DeviceGroupView &view_;
    GroupKindTile *tile_;
    QLabel *name_;
    QLineEdit *field_;
    QLabel *size_;
    QToolButton *pencil_;
};

// The 28 × 28 tile with the members' symbol in the group's accent.
class GroupKindTile : public QWidget {
    Q_OBJECT
public:
    explicit GroupKindTile(QWidget *parent = nullptr);
    void set(const QString &symbol, const QColor &accent);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol_;
    QColor accent_;
};
