#pragma once

#include <QAccessibleWidget>

class ATEMBus;

// The bus as a group whose children are its source buttons: each names its source, says
// whether it is selected, and presses like the button.
class ATEMBusAccessible : public QAccessibleWidget {
public:
    explicit ATEMBusAccessible(ATEMBus *bus);
    ~ATEMBusAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    ATEMBus *bus() const;

private:
    QList<QAccessible::Id> children_;
};
