#pragma once

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class ControlBar;
class RowMotion;

// Draws the control bar while it springs to a change of the take mode or of the staged
// destinations: its frame grows or shrinks from the old size to the new one, each control slides
// from where it was to where it now sits, a control that appears (the take cluster and its
// divider, the readout's second line) fades in, one that goes fades out where it was, and one
// whose look changed (the readout, Clear, Take) cross-fades. Each of the three values has its own
// spring; the latest to change leads. Laid over the bar in the panel, so the frame can move beyond
// the bar's new bounds; the bar itself is drawn transparent meanwhile and keeps every click.
// Under reduce motion the bar changes at once.
class ControlBarMotion : public QWidget {
    Q_OBJECT
public:
    enum class Cause { takeMode, pendingDestination, pendingDestinations };
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;

    ControlBarMotion(ControlBar &bar, QWidget *panel);

    // The bar is about to show a change of these values: what it shows now is where it springs
    // from.
    void begin(const QList<Cause> &causes);
    // Ends the motion at once.
    void settle();
    // The bar moved or changed size.
    void follow();

    bool isMoving() const;
    bool isSettling(Cause cause) const;
    // How far the leading spring is; 1 when nothing moves.
    double progress() const;
    // The bar's frame as drawn now, in the panel.
    QRectF frameRect() const;
    // The opacity a control of the bar is drawn with now: below 1 while it fades in or out.
    double opacity(const QWidget *part) const;
    RowMotion &springs() const { return *springs_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // One control of the bar: where (in the bar's frame), how and how opaque it was drawn when
    // the spring started, and its look now (none while hidden).
    struct Part {
        QWidget *widget;
        bool wasShown;
        QRectF was;
        QPixmap lookWas;
        double opacityWas;
        QPixmap look;
        bool sameLook = false;
    };

    QRectF placeNow(const QWidget *widget) const;
    QRectF drawnPlace(const Part &part) const;
    void shoot();
    void paintPart(QPainter &painter, const Part &part) const;
    void restoreBar();

    ControlBar &bar_;
    RowMotion *springs_;
    int lead_ = 0;
    QRectF frameWas_;
    QList<Part> parts_;
};
