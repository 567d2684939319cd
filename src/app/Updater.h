#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

// The software-update service as the shell uses it: automatic checks with their interval and the
// operator's switch, checks started by the operator or quietly in the background, and whether a
// check can start now.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void setCheckInterval(qint64 seconds) = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool updateInProgress() const = 0;
    virtual std::optional<QDateTime> lastCheckDate() const = 0;
    // Shows its outcome, whatever it is.
    virtual void checkForUpdates() = 0;
    // Quiet: speaks only when a newer build is live.
    virtual void checkForUpdatesInBackground() = 0;

Q_SIGNALS:
    void canCheckChanged(bool canCheck);
};
