#pragma once

#include "core/RouterVendor.h"

#include <QAbstractButton>

// One device type as a card-shaped button: its icon, its name and its one-line description,
// both wrapping rather than cut. Its height follows its width. From the keyboard it shows the focus
// ring and opens on Return or Enter as on Space.
class TypeTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit TypeTile(RouterVendor type, QWidget *parent = nullptr);
    RouterVendor type() const { return type_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRect nameRect(int width) const;
    QRect subtitleRect(int width) const;

    RouterVendor type_;
    QString name_;
    QString subtitle_;
    bool hovered_ = false;
};
