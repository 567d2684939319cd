#pragma once

#include "core/RoutingModes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class ControlBarFade;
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
// staged route with Clear and Take. Return presses Take, except while a search field has focus.
// Of three arrangements (one row, two rows, three rows) the first whose natural width fits is
// shown. The bar keeps no state: it reads and writes the controller.
class ControlBar : public QWidget {
    Q_OBJECT
public:
    explicit ControlBar(RouterController &controller, QWidget *parent = nullptr);

    // The host tells the bar while a port search field has focus: Return then stays with it.
    void setSearchFocused(bool focused);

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
    ControlBarFade &fade() const { return *fade_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void arrange();
    void followPrimaryLevel(bool pickerShown);
    double naturalWidth(int arrangement) const;
    // Starts the fade from the bar's old look when the staging it shows changed.
    void followStaging();

    RouterController &controller_;
    bool searchFocused_ = false;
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
    ControlBarFade *fade_;
    struct Staging {
        TakeMode mode;
        std::optional<int> destination;
        QSet<int> destinations;
        bool operator==(const Staging &) const = default;
    };
    std::optional<Staging> shownStaging_;
};
