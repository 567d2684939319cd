#pragma once

#include "core/Port.h"
#include "core/SubPanel.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QWidget;
class PortRowsModel;
class RouterController;

// Creates or edits one virtual panel: its name and which sources and destinations it shows. The
// port lists follow the router while the sheet is open; the panel's own lists change only by
// the operator's clicks, and nothing is stored before Save.
class PanelEditor : public QDialog {
    Q_OBJECT
public:
    PanelEditor(RouterController &controller, const SubPanel &panel, bool isNew, QWidget *window);

    const SubPanel &panel() const { return panel_; }
    void setSearch(const QString &search);
    void add(PortKind kind, int index);
    void remove(PortKind kind, int index);
    void addAll(PortKind kind);
    void removeShown(PortKind kind);
    void commit();

    QLineEdit *nameField() const { return name_; }
    QLineEdit *filterField() const { return filter_; }
    QPushButton *saveButton() const { return save_; }
    QLabel *warningLine() const { return warning_; }
    PortRowsModel &inPanel(PortKind kind) const;
    PortRowsModel &availableRows(PortKind kind) const;
    QLabel *availableHeader(PortKind kind) const;
    QPushButton *allButton(PortKind kind) const;
    QPushButton *noneButton(PortKind kind) const;

private:
    struct Axis {
        PortRowsModel *inPanel = nullptr;
        PortRowsModel *available = nullptr;
        QLabel *availableHeader = nullptr;
        QPushButton *all = nullptr;
        QPushButton *none = nullptr;
        QList<Port> portList;
        QHash<int, const Port *> ports;
    };

    QWidget *makeAxis(PortKind kind, QWidget *parent);
    QList<int> &indices(PortKind kind);
    const QList<Port> &ports(PortKind kind) const;
    Axis &axis(PortKind kind) { return kind == PortKind::source ? sources_ : destinations_; }
    const Axis &axis(PortKind kind) const { return kind == PortKind::source ? sources_ : destinations_; }
    void readPorts();
    void refreshAxis(PortKind kind);
    void refreshChrome();

    RouterController &controller_;
    SubPanel panel_;
    bool isNew_;
    QString search_;
    QLineEdit *name_;
    QLineEdit *filter_;
    QWidget *warningRow_;
    QLabel *warning_;
    QPushButton *save_;
    Axis sources_;
    Axis destinations_;
};
