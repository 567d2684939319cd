#pragma once

#include "app/PaneForm.h"

class Analytics;
class QCheckBox;

// The usage-statistics switch with what the statistics contain. Showing the pane counts as the
// operator having read the usage notice.
class PrivacyPane : public PaneForm {
    Q_OBJECT
public:
    explicit PrivacyPane(Analytics &analytics, QWidget *parent = nullptr);
    QCheckBox *share() const { return share_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Analytics &analytics_;
    QCheckBox *share_;
};
