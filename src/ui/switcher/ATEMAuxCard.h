#pragma once

#include <QList>
#include <QWidget>

class KeyedRows;
class QComboBox;
class RouterController;

// One source picker per aux output; choosing takes that source to the aux output. A picker stays
// the same widget, its list open, while its output is there, however the ports are renamed.
class ATEMAuxCard : public QWidget {
    Q_OBJECT
public:
    ATEMAuxCard(RouterController &controller, QWidget *parent = nullptr);

    void refresh();
    QList<QComboBox *> pickers() const;

private:
    RouterController &controller_;
    KeyedRows *rows_;
};
