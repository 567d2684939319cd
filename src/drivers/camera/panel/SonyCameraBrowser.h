#pragma once

#include "core/CancelToken.h"
#include "core/HandOver.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"

#include <QList>
#include <QObject>

struct NetworkInterface;

// The Sony cameras and panels found on one network interface, for the device editor: one sweep
// at a time, the answers sorted by address without duplicates, and the progress. Each run has
// a generation, so nothing of an ended or replaced run reaches the list afterwards.
class SonyCameraBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int hostLimit = 512;
    static constexpr qint64 settleMs = 1800;

    // Sweeps the fixed discovery port.
    explicit SonyCameraBrowser(QObject *parent = nullptr);
    // Sweeps `discoveryPort`, where a check moves it off the fixed one.
    explicit SonyCameraBrowser(quint16 discoveryPort, QObject *parent = nullptr);
    ~SonyCameraBrowser() override;

    const QList<SonyControllerDiscovery::Found> &found() const { return found_; }
    bool isRunning() const { return isRunning_; }
    int asked() const { return asked_; }
    int total() const { return total_; }
    bool hasRun() const { return hasRun_; }

    // Begins a new run, ending any run in progress.
    void start(const NetworkInterface &on);
    // Ends the current run; the list and counters stay.
    void stop();

Q_SIGNALS:
    void changed();

private:
    // What a sweep heard since this thread last took it.
    struct Heard {
        quint64 generation = 0;
        int asked = 0;
        // At most one answer an address, so at most `hostLimit` a sweep.
        QList<SonyControllerDiscovery::Found> found;
    };

    QCoro::Task<> run(NetworkInterface on, quint64 generation);
    void take(const Heard &heard);
    void note(int asked, quint64 generation);
    void add(const SonyControllerDiscovery::Found &found, quint64 generation);

    const quint16 discoveryPort_;
    QList<SonyControllerDiscovery::Found> found_;
    bool isRunning_ = false;
    int asked_ = 0;
    int total_ = 0;
    bool hasRun_ = false;
    CancelToken running_;
    quint64 generation_ = 0;
    HandOver<Heard> heard_;
};
