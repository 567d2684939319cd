#pragma once

#include <QObject>

// Tells open views that the activity log changed. Lives on the main thread; the activity log
// reaches it only through a queued call.
class ActivityLogBeacon : public QObject {
    Q_OBJECT

public:
    static ActivityLogBeacon &shared();

    qint64 generation() const { return generation_; }
    void setGeneration(qint64 generation);

Q_SIGNALS:
    void generationChanged();

private:
    ActivityLogBeacon() = default;

    qint64 generation_ = 0;
};
