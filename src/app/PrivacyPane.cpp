#include "app/PrivacyPane.h"

#include "reports/Analytics.h"

#include <QCheckBox>

PrivacyPane::PrivacyPane(Analytics &analytics, QWidget *parent)
    : PaneForm(parent)
    , analytics_(analytics)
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
}

void PrivacyPane::showEvent(QShowEvent *event)
{
    PaneForm::showEvent(event);
    analytics_.acknowledgeDisclosure();
}

#include "moc_PrivacyPane.cpp"
