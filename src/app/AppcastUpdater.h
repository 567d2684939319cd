#pragma once

#include "app/Updater.h"

#include <QPointer>
#include <QUrl>

class ClockTimer;
class LiveFeedChecker;
class UpdateReport;

// Update checks on Linux: the feed is read on a schedule and when the operator asks, and a newer
// build is reported with a button that opens the download page. Installing is the package
// manager's work, so nothing is ever downloaded or installed here. The automatic-checks switch
// and the last check's date live in the preferences.
class AppcastUpdater : public Updater {
    Q_OBJECT
public:
    static constexpr qint64 defaultIntervalSeconds = 3600;

    explicit AppcastUpdater(QUrl feedUrl, QObject *parent = nullptr);
    ~AppcastUpdater() override;

    bool automaticallyChecks() const override;
    void setAutomaticallyChecks(bool on) override;
    void setCheckInterval(qint64 seconds) override;
    bool canCheckForUpdates() const override { return !checker_; }
    bool updateInProgress() const override { return bool(checker_); }
    std::optional<QDateTime> lastCheckDate() const override;
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;

    // Where outcomes are shown; tests read it.
    UpdateReport &report() const { return *report_; }

private:
    void start(bool userInitiated);
    void finish(bool userInitiated);
    void schedule();

    QUrl feedUrl_;
    ClockTimer *timer_;
    QPointer<LiveFeedChecker> checker_;
    UpdateReport *report_;
    bool userWaiting_ = false; // a check asked for while another ran
};
