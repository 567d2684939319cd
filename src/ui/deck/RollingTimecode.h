#pragma once

#include "drivers/deck/HyperDeckConfig.h"

#include <QPointer>
#include <QWidget>

class ClockTimer;
class LiveReadout;
class RouterController;
class TimecodeTicker;

// A deck's timecode, run on between the deck's reports while its transport moves. Its text comes
// from the controller's live readout, never from the settings map, so the many timecode reports
// repaint this readout alone. The readouts of one window share one 30 Hz tick (3600 s while none
// rolls); each repaints only when its shown text changes.
class RollingTimecode : public QWidget {
    Q_OBJECT
public:
    enum class Face { panel, row };
    static constexpr const char *placeholder = "--:--:--:--";

    RollingTimecode(RouterController &controller, Face face, double digitSize = 40,
                    QWidget *parent = nullptr);
    ~RollingTimecode() override;

    void setTransport(HyperDeckConfig::Transport transport);
    HyperDeckConfig::Transport transport() const { return transport_; }
    bool isRolling() const;
    // The text shown now.
    const QString &text() const { return shown_; }
    int repaints() const { return repaints_; }
    // Recomputes the text for this moment; repaints when it changed.
    void tick();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();
    void settingsChanged();
    QFont font() const;
    void joinTicker();
    void leaveTicker();

    RouterController &controller_;
    Face face_;
    double digitSize_;
    HyperDeckConfig::Transport transport_ = HyperDeckConfig::Transport::stopped;
    QPointer<LiveReadout> readout_;
    std::optional<QString> videoFormat_;
    int frameRate_ = 0;
    QString shown_;
    int repaints_ = 0;
    QPointer<TimecodeTicker> ticker_;
};

// The one tick every rolling readout of a window follows.
class TimecodeTicker : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 rollingMs = 1000 / 30;
    static constexpr qint64 stillMs = 3600 * 1000;

    // The ticker of `window`, made on first use.
    static TimecodeTicker *of(QWidget *window);
    void join(RollingTimecode *readout);
    void leave(RollingTimecode *readout);
    // Re-reads whether any readout rolls and sets the interval.
    void reschedule();
    qint64 interval() const;

private:
    explicit TimecodeTicker(QObject *parent);
    void fire();

    ClockTimer *timer_;
    QList<QPointer<RollingTimecode>> readouts_;
};
