#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The search field above a long compact list: a magnifier, a plain text field and, while the
// text is not empty (spaces count), a 44-wide clear button. A click anywhere on it focuses the
// text field. The query belongs to the caller, who hears every change through `textChanged`.
class PhonePortFilterField : public QWidget {
    Q_OBJECT
public:
    PhonePortFilterField(const QString &placeholder, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return field_; }
    QToolButton *clearButton() const { return clear_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();
    int scaledHeight() const;

    QLineEdit *field_;
    QToolButton *clear_;
};
