#pragma once

#include "ui/compact/PhoneDeviceFacts.h"

#include <QDialog>

class QLabel;
class QVBoxLayout;
class RouterController;

// The compact layout's sheet of device, matrix and connection facts, with the one button that
// connects or disconnects. It follows the controller while open; connecting or disconnecting
// does not close it.
class PhoneDeviceSheet : public QDialog {
    Q_OBJECT
public:
    explicit PhoneDeviceSheet(RouterController &controller, QWidget *parent = nullptr);

private:
    static QStringList shapeOf(const QList<PhoneDeviceFacts::Section> &facts);
    void showValues(const QList<PhoneDeviceFacts::Section> &facts);
    void refresh();

    RouterController &controller_;
    QWidget *content_ = nullptr;
    QList<PhoneDeviceFacts::Section> shown_;
    QList<QWidget *> values_;
    QList<QLabel *> footers_;
    QVBoxLayout *column_;
};
