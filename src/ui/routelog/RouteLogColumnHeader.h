#pragma once

#include <QWidget>

// The titles of the route log's columns, painted over the same column table as the rows.
class RouteLogColumnHeader : public QWidget {
    Q_OBJECT
public:
    explicit RouteLogColumnHeader(QWidget *parent = nullptr);
    void setNarrow(bool narrow);
    bool isNarrow() const { return narrow_; }
    // The titles shown, in order.
    QStringList titles() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool narrow_ = false;
};
