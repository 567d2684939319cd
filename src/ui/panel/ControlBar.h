#pragma once

#include "core/RoutingModes.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ControlBarMotion;
class QGraphicsEffect;
class QPainter;
class QPainterPath;
class MatrixZoomControl;
class QFrame;
class QLabel;
class QShortcut;
class QToolButton;
class QVBoxLayout;
class RouterController;
class RoutingDirectionPicker;
class VTSegment;
struct RouterState;

// The floating bar at the bottom of a router's panel: the level and Follow/Breakaway (two or more
// levels), the crosspoint size (matrix) or the routing direction (list), and in Take mode the
// staged route with Clear and Take. Return presses Take while the keyboard is in the bar or in
// its router's routing area, except while a search field has focus; anywhere else Return stays
// with what has the keyboard, since a take goes on air.
// Of three arrangements (one row, two rows, three rows) the first whose natural width fits is
// shown. The bar keeps no state: it reads and writes the controller.
class ControlBar : public QWidget {
    Q_OBJECT
public:
    // With a parent (the panel), changes of the take mode and of the staging spring.
    explicit ControlBar(RouterController &controller, QWidget *parent = nullptr);
    ~ControlBar() override;

    // The host tells the bar while a port search field has focus: Return then stays with it.
    void setSearchFocused(bool focused);
    // The routing area beside the bar: with the keyboard in it, Return presses Take.
    void setRoutingArea(QWidget *area);

    // 0: one row; 1: two rows; 2: three rows.
    int arrangement() const { return arrangement_; }
    QString readoutSource() const;
    QString readoutTarget() const;
    QToolButton &takeButton() const { return *take_; }
    QToolButton &clearButton() const { return *clear_; }
    QToolButton &followButton() const { return *follow_; }
    VTSegment &levelPicker() const { return *levels_; }
    QFrame &sizeDivider() const { return *sizeDivider_; }
    QFrame &directionDivider() const { return *directionDivider_; }
    bool returnTakes() const;

    // "→ " and the label of one destination ("—" for a missing one), else the count.
    static QString targetText(const RouterState &state, const QList<int> &destinations);

    QSize sizeHint() const override;
    // The motion of the bar's changes; none for a bar without a panel.
    ControlBarMotion *motion() const;
    // The controls that can move, appear or go when the bar changes.
    QList<QWidget *> parts() const;

    // The bar's rounded frame and its chrome (background, hairline), and its shadow under the
    // chrome where the owner draws it (`frame`; the owner's rect when not given).
    static QPainterPath chromeShape(const QRectF &rect);
    static void paintChrome(QPainter &painter, const QRectF &rect);
    static QGraphicsEffect *shadow(QWidget *owner, std::function<QRectF()> frame = {});

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void arrange();
    void followPrimaryLevel(bool pickerShown);
    double naturalWidth(int arrangement) const;
    // Starts the motion from the bar's old look when the take mode or the staging it shows changed.
    void followStaging();
    // The keyboard is in the bar or in the routing area beside it.
    bool keyboardHere() const;
    void updateReturnKeys();

    RouterController &controller_;
    bool searchFocused_ = false;
    QPointer<QWidget> routingArea_;
    int arrangement_ = -1;
    std::optional<int> shownPrimary_;
    VTSegment *levels_;
    QToolButton *follow_;
    QFrame *sizeDivider_;
    MatrixZoomControl *zoom_;
    QFrame *directionDivider_;
    RoutingDirectionPicker *direction_;
    QFrame *takeDivider_;
    QWidget *takeCluster_;
    QLabel *source_;
    QLabel *target_;
    QToolButton *clear_;
    QToolButton *take_;
    QShortcut *returnKey_;
    QShortcut *enterKey_;
    QVBoxLayout *rows_;
    QPointer<ControlBarMotion> motion_;
    struct Staging {
        TakeMode mode;
        std::optional<int> destination;
        QSet<int> destinations;
    };
    std::optional<Staging> shownStaging_;
};
