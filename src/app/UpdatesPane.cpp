#include "app/UpdatesPane.h"

#include "ShellConfig.h"
#include "app/AboutWindow.h"
#include "app/LiveFeedChecker.h"
#include "app/SecondaryText.h"
#include "app/Updater.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

UpdatesPane::UpdatesPane(Updater *updater, LiveFeedChecker *feed, QWidget *parent)
    : PaneForm(parent)
    , feed_(feed)
{
    feed_->setParent(this);
    auto *running =
        new QLabel(QStringLiteral("This computer is running %1.").arg(AboutWindow::installedVersion()), this);
    running->setTextFormat(Qt::PlainText);
    QFont strong = Font::vtSupport();
    strong.setWeight(QFont::DemiBold);
    running->setFont(strong);
    addRow(running);
    // The feed line, with a small busy indicator before it while the check runs.
    auto *feedRow = new QWidget(this);
    auto *line = new QHBoxLayout(feedRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    busy_ = new Spinner(QFontMetrics(Font::vtSupport()).height(), feedRow);
    feedLine_ = new QLabel(feedRow);
    feedLine_->setTextFormat(Qt::PlainText);
    feedLine_->setFont(Font::vtSupport());
    secondaryText(feedLine_);
    feedLine_->setWordWrap(true);
    line->addWidget(busy_, 0, Qt::AlignVCenter);
    line->addWidget(feedLine_, 1);
    addRow(feedRow);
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
    busy_->hide();
    switch (feed_->phase()) {
    case LiveFeedChecker::Phase::checking:
        busy_->show();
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
