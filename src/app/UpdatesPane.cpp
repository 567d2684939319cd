#include "app/UpdatesPane.h"

#include "ShellConfig.h"
#include "app/AboutWindow.h"
#include "app/LiveFeedChecker.h"
#include "app/SecondaryText.h"
#include "app/Updater.h"
#include "ui/design/Font.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

UpdatesPane::UpdatesPane(Updater *updater, LiveFeedChecker *feed, QWidget *parent)
    : PaneForm(parent)
    , feed_(feed)
{
    feed_->setParent(this);
    auto *running =
        new QLabel(QStringLiteral("This computer is running %1.").arg(AboutWindow::installedVersion()), this);
    QFont strong = Font::vtSupport();
    strong.setWeight(QFont::DemiBold);
    running->setFont(strong);
    addRow(running);
    feedLine_ = new QLabel(this);
    feedLine_->setFont(Font::vtSupport());
    secondaryText(feedLine_);
    feedLine_->setWordWrap(true);
    addRow(feedLine_);
    connect(feed_, &LiveFeedChecker::phaseChanged, this, &UpdatesPane::showPhase);
    showPhase();
    if (!updater)
        return;

    addSectionBreak();
    automatic_ = new QCheckBox(QStringLiteral("Check for updates automatically"), this);
    automatic_->setChecked(updater->automaticallyChecks());
    connect(automatic_, &QCheckBox::toggled, updater, &Updater::setAutomaticallyChecks);
    addRow(
        automatic_,
        QStringLiteral(
            "Updates never interrupt you mid-show — Vantrel waits until you ask, or until the app is idle."));
    check_ = new QPushButton(QStringLiteral("Check for Updates…"), this);
    check_->setEnabled(updater->canCheckForUpdates());
    connect(check_, &QPushButton::clicked, updater, &Updater::checkForUpdates);
    connect(updater, &Updater::canCheckChanged, check_, &QPushButton::setEnabled);
    addRow(labelled(QString(), check_));
}

void UpdatesPane::showEvent(QShowEvent *event)
{
    PaneForm::showEvent(event);
    feed_->check();
}

void UpdatesPane::showPhase()
{
    const QString domain = QString::fromUtf8(ShellConfig::webDomain);
    switch (feed_->phase()) {
    case LiveFeedChecker::Phase::checking:
        feedLine_->setText(QStringLiteral("Checking the update feed…"));
        return;
    case LiveFeedChecker::Phase::unavailable:
        feedLine_->setText(QStringLiteral("Couldn't reach %1 — live build unknown.").arg(domain));
        return;
    case LiveFeedChecker::Phase::live:
        break;
    }
    const QString live = feed_->liveBuild()->version;
    // Compared as text: 1.2 and 1.2.0 are different builds here.
    feedLine_->setText(live == AboutWindow::installedVersion()
                           ? QStringLiteral("That's the build live on %1.").arg(domain)
                           : QStringLiteral("Live on %1: %2.").arg(domain, live));
}

#include "moc_UpdatesPane.cpp"
