#pragma once

#include <QWidget>

// What the detail column shows while nothing, or nothing that still exists, is selected.
class EmptyDetail : public QWidget {
    Q_OBJECT
public:
    explicit EmptyDetail(QWidget *parent = nullptr);
};
