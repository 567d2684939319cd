#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QHash>
#include <QList>

// The moving parts of a list's rows, keyed by port (or of any view, keyed by what moves): a row
// whose look changes springs from its old look to the new one (the owner cross-fades the two by
// the spring's progress), and the one marked row (hovered or pressed) eases a value between its
// resting and its marked level. Under reduce motion every change shows at once. One animation
// drives every row, so a burst of changes costs no more than the rows on screen.
class RowMotion : public QAbstractAnimation {
    Q_OBJECT
public:
    struct Spring {
        double response;
        double damping;
    };
    struct Ease {
        int ms;
        QEasingCurve::Type curve;
        double resting;
        double marked;
    };

    RowMotion(Spring spring, Ease ease, QObject *parent);
    // Springs alone, nothing marked.
    RowMotion(Spring spring, QObject *parent);

    int duration() const override { return -1; }

    // The marked row, or −1: the old one eases back to rest, the new one to its marked level.
    void setMarked(int key);
    int marked() const { return marked_; }
    // Where a row's eased value stands now.
    double eased(int key) const;

    bool isSettling(int key) const { return springs_.contains(key); }
    bool isMoving() const { return !springs_.isEmpty() || !fades_.isEmpty(); }

    // Starts (or restarts) a row's spring; false under reduce motion, where nothing moves.
    bool startSpring(int key);
    // The spring's progress from the old look (0) to the new one (1); 1 once settled.
    double springProgress(int key) const;
    // Everything stands at its end at once.
    void stopAll();

Q_SIGNALS:
    // Rows whose drawing moved on this frame (their last frame included).
    void frame(const QList<int> &keys);

protected:
    // A row's spring has settled or was stopped: its old look is no longer drawn.
    virtual void springEnded(int) { }

    void updateCurrentTime(int ms) override;

private:
    struct Fade {
        double from;
        double to;
        int start;
    };

    int now() const;
    void run();

    Spring spring_;
    Ease ease_;
    QEasingCurve curve_;
    int settleMs_;
    QHash<int, int> springs_; // key → start
    QHash<int, Fade> fades_;
    int marked_ = -1;
};

// RowMotion for rows of one look type: it keeps each settling row's old look.
template <class Row>
class RowMotionOf : public RowMotion {
public:
    using RowMotion::RowMotion;

    // Starts the spring of a row from the look it had; a row that changes again mid-spring
    // starts from the look it had before the first change.
    void spring(int key, const Row &before)
    {
        if (startSpring(key) && !before_.contains(key))
            before_.insert(key, before);
    }
    // The old look of a settling row, or none.
    const Row *before(int key) const
    {
        const auto it = before_.constFind(key);
        return it == before_.cend() ? nullptr : &*it;
    }

protected:
    void springEnded(int key) override { before_.remove(key); }

private:
    QHash<int, Row> before_;
};
