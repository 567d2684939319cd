#pragma once

#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

class QWidget;

// Where the application's windows open: every window and sheet other than the main windows is
// centred over the window it was asked from and kept wholly inside that screen's available area,
// shrunk to it when it would be larger. Installed once on the application, it places each window
// as it is shown, so no opener has to remember to.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QObject *parent = nullptr);

    // The window the next showing of `window` is placed over, for a window without a parent that
    // is not opened from the window in front.
    static void openFrom(QWidget &window, QWidget *opener);
    // The frame of a window of client `size` with `frame` margins, centred over the frame `over`
    // and moved, then shrunk, into `room`.
    static QRect place(const QSize &size, const QMargins &frame, const QRect &over, const QRect &room);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isPlaced(const QWidget &widget);
    QWidget *openerOf(QWidget &window) const;
    void centre(QWidget &window);

    QHash<QWidget *, QPointer<QWidget>> openers_;
    QPointer<QWidget> lastActive_;
    // Windows shown in this turn of the event loop, which may still size themselves as they show.
    QSet<QWidget *> settling_;
};
