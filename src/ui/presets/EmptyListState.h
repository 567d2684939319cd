#pragma once

#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QPushButton;

// What an empty list of presets or panels shows in its place: a title, a line on what the list
// is for and one button that starts the first entry. It covers the list's viewport and follows
// its size.
class EmptyListState : public QWidget {
    Q_OBJECT
public:
    EmptyListState(QAbstractScrollArea *list, const QString &title, const QString &message,
                   const QString &action, const std::function<void()> &act);

    QPushButton *button() const { return button_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button_;
};
