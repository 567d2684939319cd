#pragma once

#include <QObject>

#include <functional>
#include <optional>

class ClockTimer;
class QDateTime;
class QWidget;

// Keeps a text that depends on the time current while it is shown: "4 min ago", an elapsed
// "1m 05s", a state that reads otherwise once a retry is due. The text's owner draws it for a
// given time and says how long it stays as drawn; the ticker draws it again at that moment on the
// program's clock (a test's fake time), and only while the widget that shows it is on screen: a
// hidden text costs nothing and is brought up to date the moment it shows again.
class TimeTicker : public QObject {
    Q_OBJECT
public:
    // Draws the text for `now`; gives the milliseconds it stays as drawn, or none when it no
    // longer changes by itself.
    using Draw = std::function<std::optional<qint64>(const QDateTime &now)>;

    // The ticker lives as long as `shown`.
    TimeTicker(QWidget *shown, Draw draw);

    // Draws now and sets the next moment: for the owner, after what it shows has changed.
    void redraw();
    bool isTicking() const;
    QWidget *shown() const { return shown_; }

    // How long a count of `unitMs` units that has run for `elapsedMs` keeps its value; a count
    // that has not started yet keeps it until it starts.
    static qint64 untilNext(qint64 elapsedMs, qint64 unitMs);
    // The unit a relative time counts in after `elapsedMs`: seconds for the first minute, then
    // minutes, hours and days.
    static qint64 relativeUnitMs(qint64 elapsedMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *shown_;
    Draw draw_;
    ClockTimer *timer_;
};
