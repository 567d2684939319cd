#pragma once

#include "ui/design/ColorScheme.h"

#include <QAbstractButton>

class QPainter;

// A full-width disclosure line: a chevron that turns down while open and a title. The parent owns
// what is folded; the toggle only flips `isOpen`. The paint routine is static so a list can draw
// the same line without a widget.
class FoldToggle : public QAbstractButton {
    Q_OBJECT

public:
    FoldToggle(const QString &title, const QString &deckName, const QString &what, int target,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setDeckName(const QString &deckName);
    bool isOpen() const { return isChecked(); }
    void setOpen(bool open);
    bool isHovering() const { return hovering_; }

    static QString help(const QString &what, const QString &deckName, bool open);
    static void paint(QPainter &painter, const QRectF &rect, const QString &title, double turn, bool hovering,
                      ColorScheme scheme);

    QSize sizeHint() const override;

Q_SIGNALS:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void describe();

    QString deckName_;
    QString what_;
    int target_;
    bool hovering_ = false;
    double turn_ = 0;
};
