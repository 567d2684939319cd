#pragma once

#include "drivers/deck/HyperDeckConfig.h"

#include <QPointer>
#include <QWidget>

class ClockTimer;
class LiveReadout;
class RouterController;

// A deck's timecode, run on between the deck's reports while its transport moves. Its text comes
// from the controller's live readout, never from the settings map, so the many timecode reports
// repaint this readout alone. It is recomputed 30 times a second while it rolls and once an hour
// while it stands, on a schedule that starts again from each report, each change of the deck's
// settings and each change of transport; it repaints only when its shown text changes.
class RollingTimecode : public QWidget {
    Q_OBJECT
public:
    enum class Face { panel, row };
    static constexpr const char *placeholder = "--:--:--:--";
    static constexpr qint64 rollingMs = 1000 / 30;
    static constexpr qint64 stillMs = 3600 * 1000;

    RollingTimecode(RouterController &controller, Face face, double digitSize = 40,
                    QWidget *parent = nullptr);
    ~RollingTimecode() override;

    void setTransport(HyperDeckConfig::Transport transport);
    HyperDeckConfig::Transport transport() const { return transport_; }
    bool isRolling() const;
    // The text shown now.
    const QString &text() const { return shown_; }
    int repaints() const { return repaints_; }
    // The interval the schedule runs at; 0 while the readout is not shown.
    qint64 scheduleMs() const;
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
    void readoutChanged();
    void settingsChanged();
    void restartSchedule();
    QFont font() const;

    RouterController &controller_;
    Face face_;
    double digitSize_;
    HyperDeckConfig::Transport transport_ = HyperDeckConfig::Transport::stopped;
    QPointer<LiveReadout> readout_;
    std::optional<QString> videoFormat_;
    int frameRate_ = 0;
    QString shown_;
    int repaints_ = 0;
    ClockTimer *schedule_;
};
