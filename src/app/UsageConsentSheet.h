#pragma once

#include <QDialog>

class Analytics;

// "Share usage statistics?": asked once per version of the usage notice. Only its two buttons
// close it.
class UsageConsentSheet : public QDialog {
    Q_OBJECT
public:
    UsageConsentSheet(Analytics &analytics, QWidget *parent = nullptr);
};
