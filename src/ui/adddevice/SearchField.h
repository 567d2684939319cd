#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The add sheet's search: a magnifier, a borderless field and a clear button while there is text.
class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *field() const { return field_; }
    QToolButton *clearButton() const { return clear_; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *field_;
    QToolButton *clear_;
};
