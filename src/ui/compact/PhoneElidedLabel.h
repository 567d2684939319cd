#pragma once

#include "ui/design/SystemColor.h"

#include <QWidget>

// One line of text that gives way at the end it is told to (the head, for names whose end is
// the readable part), in a named colour that follows the scheme.
class PhoneElidedLabel : public QWidget {
    Q_OBJECT
public:
    PhoneElidedLabel(const QFont &font, SystemColor color, Qt::TextElideMode elide,
                     QWidget *parent = nullptr);

    void setText(const QString &text);
    void setColor(SystemColor color);
    QString text() const { return text_; }
    SystemColor color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    SystemColor color_;
    Qt::TextElideMode elide_;
};
