#pragma once

#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class SuperSourceWorkspace;
class VTNotice;

// "Record to Switcher Macro": records a saved layout into one of the switcher's macro slots,
// played with the current recall animation and a chosen number of frames between steps. It warns
// that the boxes move while it records, and that the move goes to air when the SuperSource is on
// program; Return records only while the switcher says it is not.
class SuperSourceMacroSheet : public QDialog {
    Q_OBJECT
public:
    SuperSourceMacroSheet(SuperSourceWorkspace &workspace, const SuperSourceLayout &layout,
                          QWidget *parent = nullptr);

    // "37 steps × 1 frame — about 1480 ms at 25 fps, 740 ms at 50 fps."
    static QString timeLine(const SuperSourceAnimation &animation, int frames);
    static double sheetHeight(double windowHeight);

    QSpinBox *slot() const { return slot_; }
    QSpinBox *frames() const { return frames_; }
    QLabel *slotLabel() const { return slotLabel_; }
    QLabel *framesLabel() const { return framesLabel_; }
    QLabel *timeLabel() const { return time_; }
    VTNotice *notice() const { return notice_; }
    QPushButton *recordButton() const { return record_; }

    void refresh();

private:
    void followTally();

    SuperSourceWorkspace &workspace_;
    SuperSourceLayout layout_;
    QSpinBox *slot_;
    QSpinBox *frames_;
    QLabel *slotLabel_;
    QLabel *framesLabel_;
    QLabel *time_;
    VTNotice *notice_ = nullptr;
    std::optional<bool> tally_;
    QVBoxLayout *column_ = nullptr;
    QPushButton *record_;
};
