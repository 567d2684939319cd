#pragma once

#include "app/PaneForm.h"

class QCheckBox;
class QSlider;
class VTSegment;

// The colour theme, the size of the crosspoint buttons and whether input signal status is
// shown; every window follows at once.
class AppearancePane : public PaneForm {
    Q_OBJECT
public:
    explicit AppearancePane(QWidget *parent = nullptr);

    VTSegment *theme() const { return theme_; }
    QSlider *cellSize() const { return cellSize_; }
    QCheckBox *signalStatus() const { return signalStatus_; }

private:
    VTSegment *theme_;
    QSlider *cellSize_;
    QCheckBox *signalStatus_;
};
