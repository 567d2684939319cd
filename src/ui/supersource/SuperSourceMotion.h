#pragma once

#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceEasing.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

class ClockTimer;

// How the stage moves a box to its new value: a duration and one of the recall curves.
struct SuperSourceStageAnimation {
    qint64 durationMs = 120;
    SuperSourceEasing easing = SuperSourceEasing::linear;
    bool operator==(const SuperSourceStageAnimation &) const = default;

    // The stage's animation at rest: linear over 0.12 s.
    static SuperSourceStageAnimation resting() { return {}; }
    // Progress along the curve at t in 0…1: the cubic curves (0.42,0,1,1), (0,0,0.58,1) and
    // (0.42,0,0.58,1) for ease in, ease out and ease in-out.
    static double progress(SuperSourceEasing easing, double t);
};

// The frames a stage draws while its boxes glide to new values. Each box moves from where it is
// drawn now to its new frame along the given animation, stepped by one frame timer on the
// program's clock; without an animation, under reduce motion, or for a box held still (the one
// under the pointer) it jumps.
class SuperSourceMotion : public QObject {
    Q_OBJECT
public:
    using Frame = SuperSourceBox::Frame;
    static constexpr qint64 frameMs = 16;

    explicit SuperSourceMotion(QObject *parent = nullptr);

    void setTargets(const QList<Frame> &targets, const std::optional<SuperSourceStageAnimation> &animation,
                    const QSet<int> &still = {});
    // The frame of box i as drawn now.
    Frame frame(int index) const;
    bool isMoving() const;

Q_SIGNALS:
    void advanced();

private:
    struct Track {
        Frame from;
        Frame to;
        qint64 start = 0;
        qint64 durationMs = 0;
        SuperSourceEasing easing = SuperSourceEasing::linear;
    };
    Frame frameAt(const Track &track, qint64 now) const;
    void tick();

    QList<Track> tracks_;
    ClockTimer *timer_;
};
