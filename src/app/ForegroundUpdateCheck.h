#pragma once

#include <QObject>

class Updater;

// Adds a quiet update check when the application comes forward and the last check is at least a
// quarter of an hour old (or dated in the future, after the clock was set back).
class ForegroundUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 minimumAgeSeconds = 900;

    explicit ForegroundUpdateCheck(Updater &updater, QObject *parent = nullptr);
    void cameForward();

private:
    Updater &updater_;
};
