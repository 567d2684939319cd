#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

// Every window shows where the keyboard is as it opens: its focus is drawn as the keyboard's
// (the ring), and a window that opens with nothing focused gives the keyboard to its first
// control. Installed once on the application.
class OpeningFocus : public QObject {
    Q_OBJECT
public:
    explicit OpeningFocus(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Windows shown and not yet brought forward since.
    QSet<QWidget *> opening_;
};
