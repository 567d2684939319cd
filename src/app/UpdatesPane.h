#pragma once

#include "app/PaneForm.h"

class LiveFeedChecker;
class QCheckBox;
class QLabel;
class QPushButton;
class Spinner;
class Updater;

// Which version runs here, which build the update feed offers, and the automatic-check switch
// with the manual check. A new feed check runs each time the pane is made.
class UpdatesPane : public PaneForm {
    Q_OBJECT
public:
    UpdatesPane(Updater *updater, LiveFeedChecker *feed, QWidget *parent = nullptr);

    QLabel *feedLine() const { return feedLine_; }
    Spinner *busy() const { return busy_; }
    QCheckBox *automatic() const { return automatic_; }
    QPushButton *checkButton() const { return check_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPhase();

    LiveFeedChecker *feed_;
    QLabel *feedLine_;
    Spinner *busy_;
    QCheckBox *automatic_ = nullptr;
    QPushButton *check_ = nullptr;
};
