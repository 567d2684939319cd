#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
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
    VTElidedLabel *presetName(bool edited) const { return edited ? editedName_ : activeName_; }
    QToolButton *saveButton() const { return save_; }
    QToolButton *revertButton() const { return revert_; }
    QLabel *waiting() const { return waiting_; }
    VTNotice *notice() const { return notice_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeActive();
    // The width the identity has on the status line beside the badge and the readouts.
    int identityRoom() const;
    // The identity on the status line when it fits there whole, else on a line of its own.
    void arrange();
    QWidget *makeEdited();

    SuperSourceWorkspace &workspace_;
    StatusBadge *badge_;
    QLabel *onProgram_;
    QLabel *dot_;
    VTElidedLabel *identity_;
    QVBoxLayout *column_ = nullptr;
    QHBoxLayout *row_ = nullptr;
    bool below_ = false;
    QWidget *active_ = nullptr;
    VTElidedLabel *activeName_ = nullptr;
    QWidget *edited_ = nullptr;
    VTElidedLabel *editedName_ = nullptr;
    QToolButton *save_ = nullptr;
    QToolButton *revert_ = nullptr;
    QLabel *waiting_;
    VTNotice *notice_;
};
