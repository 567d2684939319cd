#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A whole number typed in the locale's integer format, with two step buttons. A value taken
// outside the range is pulled back to the nearer bound; a value shown from outside stays until
// edited. Return commits the field and stops there, so it never closes a sheet.
class NumberEntry : public QWidget {
    Q_OBJECT
public:
    NumberEntry(qint64 lowest, qint64 highest, const QString &accessibleName, QWidget *parent = nullptr);

    qint64 value() const { return value_; }
    // Shows a value without clamping it (first show, or the model's answer).
    void setValue(qint64 value);
    void setEmphasised(bool emphasised);
    void setFieldWidth(int width);
    QLineEdit *field() const { return field_; }
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

Q_SIGNALS:
    // The operator changed the value; already clamped to the range.
    void committed(qint64 value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitText();
    void step(int by);
    void take(qint64 value);

    qint64 lowest_;
    qint64 highest_;
    qint64 value_ = 0;
    QLineEdit *field_;
    QToolButton *up_;
    QToolButton *down_;
};
