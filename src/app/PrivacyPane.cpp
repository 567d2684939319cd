#include "app/PrivacyPane.h"

#include "diagnostics/CrashReporter.h"
#include "reports/Analytics.h"

#include <QCheckBox>
#include <QLabel>

PrivacyPane::PrivacyPane(Analytics &analytics, CrashReporter &crashes, QWidget *parent)
    : PaneForm(parent)
    , analytics_(analytics)
    , crashes_(crashes)
{
    share_ = new QCheckBox(QStringLiteral("Share usage stats"), this);
    share_->setChecked(analytics.enabled());
    connect(share_, &QCheckBox::toggled, &analytics, &Analytics::setEnabled);
    connect(&analytics, &Analytics::changed, share_, [this] { share_->setChecked(analytics_.enabled()); });
    addRow(share_,
           QStringLiteral(
               "Counts sessions, how long the app is open and which screens and features get used, so the "
               "app improves where it's actually used. Never router names, labels, network addresses, or "
               "anything you type."));
    crashLine_ = explanationLabel(QString());
    addRow(crashLine_);
    // A change made in Help & Feedback shows here at once.
    connect(&crashes, &CrashReporter::changed, this, &PrivacyPane::showCrashMode);
    showCrashMode();
}

void PrivacyPane::showEvent(QShowEvent *event)
{
    PaneForm::showEvent(event);
    analytics_.acknowledgeDisclosure();
}

void PrivacyPane::showCrashMode()
{
    crashLine_->setText(QStringLiteral("Crash reports: ") +
                        CrashReportingModes::title(crashes_.mode()).toLower() +
                        QStringLiteral(". Change it in Help & Feedback. Bug reports you write are only ever "
                                       "sent when you press Send."));
}

#include "moc_PrivacyPane.cpp"
