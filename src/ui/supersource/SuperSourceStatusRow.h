#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class StatusBadge;
class SuperSourceWorkspace;
class VTElidedLabel;
class VTNotice;

// The status line of the stage card: connection, on program, which switcher, and which saved
// layout the switcher shows (as saved, or edited with Save and Revert); under it, while a
// connected switcher has not reported its boxes, the waiting text or, once settled, the notice
// that it has no SuperSource.
class SuperSourceStatusRow : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceStatusRow(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);

    void refresh();

    QLabel *onProgramBadge() const { return onProgram_; }
    VTElidedLabel *identity() const { return identity_; }
    QWidget *activeReadout() const { return active_; }
    QWidget *editedReadout() const { return edited_; }
    QLabel *presetName(bool edited) const { return edited ? editedName_ : activeName_; }
    QToolButton *saveButton() const { return save_; }
    QToolButton *revertButton() const { return revert_; }
    QLabel *waiting() const { return waiting_; }
    VTNotice *notice() const { return notice_; }

private:
    QWidget *makeActive();
    QWidget *makeEdited();

    SuperSourceWorkspace &workspace_;
    StatusBadge *badge_;
    QLabel *onProgram_;
    QLabel *dot_;
    VTElidedLabel *identity_;
    QWidget *active_ = nullptr;
    QLabel *activeName_ = nullptr;
    QWidget *edited_ = nullptr;
    QLabel *editedName_ = nullptr;
    QToolButton *save_ = nullptr;
    QToolButton *revert_ = nullptr;
    QLabel *waiting_;
    VTNotice *notice_;
};
