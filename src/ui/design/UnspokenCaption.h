#pragma once

#include "ui/design/SystemColor.h"

#include <QWidget>

// One line of text that screen readers pass over: a connective word or a landmark caption whose
// meaning the neighbouring controls already carry in their own names. A label would be read out
// between them, so the text is painted. Its colour is read when it paints, so it follows the scheme.
class UnspokenCaption : public QWidget {
public:
    UnspokenCaption(QString text, const QFont &font, SystemColor hue, QWidget *parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    SystemColor hue_;
};
