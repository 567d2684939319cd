#pragma once

#include <QWidget>

class QFrame;
class RouterController;
class RoutingDirectionPicker;
class VTSegment;

// The view mode (Crosspoint or Dropdown) and the take mode (Direct or Take) of a router's panel.
// Standalone it draws its own capsule and never holds the direction picker; embedded, the picker
// joins it in the list view.
class RoutingModeCluster : public QWidget {
    Q_OBJECT
public:
    RoutingModeCluster(RouterController &controller, bool standalone, bool compressible,
                       QWidget *parent = nullptr);

    // The pickers shown: the titled ones, or the symbol ones while compact.
    VTSegment &viewPicker() const { return compact_ ? *compactView_ : *view_; }
    VTSegment &takePicker() const { return compact_ ? *compactTake_ : *take_; }
    RoutingDirectionPicker &directionPicker() const { return *direction_; }

    // Compact, the view and take pickers show their symbols alone, for a narrow header; the
    // segments' names stay with the tooltip and the screen reader.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    QSize sizeHint(bool compact) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    VTSegment *makePicker(const QString &name, const QList<QString> &titles, const QStringList &symbols,
                          bool symbolsOnly);

    RouterController &controller_;
    bool standalone_;
    VTSegment *view_;
    VTSegment *take_;
    VTSegment *compactView_;
    VTSegment *compactTake_;
    QFrame *directionDivider_;
    RoutingDirectionPicker *direction_;
    bool compact_ = false;
};
