#pragma once

#include "app/PaneForm.h"

class Analytics;
class CrashReporter;
class QCheckBox;
class QLabel;

// The usage-statistics switch with what the statistics contain, and the crash-report mode, which
// is changed in Help & Feedback. Showing the pane counts as the operator having read the usage
// notice.
class PrivacyPane : public PaneForm {
    Q_OBJECT
public:
    PrivacyPane(Analytics &analytics, CrashReporter &crashes, QWidget *parent = nullptr);
    QCheckBox *share() const { return share_; }
    QLabel *crashLine() const { return crashLine_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCrashMode();

    Analytics &analytics_;
    CrashReporter &crashes_;
    QCheckBox *share_;
    QLabel *crashLine_;
};
