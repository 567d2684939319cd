#pragma once

#include "core/CameraEndpoint.h"
#include "core/CameraRig.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"

#include <QMap>
#include <QPointer>
#include <QSet>

#include <coroutine>
#include <map>
#include <memory>
#include <vector>

class CameraController;
class ClockTimer;

// The driver of a PTZ camera row: a rig of one or more heads, one controller each. It connects
// every head at once, keeps one head selected, publishes the roster and the selected head's
// state as "camera." device settings, and takes two commands through the device settings:
// select a head, and set the selected head's white balance. It routes nothing.
//
// A head that did not answer, or that drops later, is shown missing from "camera.online" and
// dialled again by itself on the redial back-off until it answers, and at once when the
// operator selects it; commands to it are refused with a sentence. When every head has
// dropped the rig reports the session lost, and the registry dials it again.
class CameraDriver final : public RouterDriver, public CameraRig {
    Q_OBJECT
public:
    explicit CameraDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~CameraDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The selected head's controller, or none. Use it for the operation at hand only: after a
    // selection change it is another head's.
    CameraController *controller() const;
    CameraController *controller(int number) const;
    int selected() const { return selected_; }
    const QList<CameraEndpoint> &endpoints() const { return endpoints_; }

    QList<int> simulatedHeads() const override;
    void setSimulatedTally(int number, CameraState::Tally tally) override;
    bool selectedHeadSetsWhiteBalance() const override;

    // The head-state keys of a state.
    static QMap<QString, QString> flatten(const CameraState &state);

private:
    // Resumes a connect once every head of it has its outcome, at once and in the same call, so a
    // connect still waiting when the driver goes ends with it: a queued signal of the driver's
    // would be dropped with the driver and leave its task waiting for good.
    struct HeadsSettled {
        CameraDriver *driver;
        bool await_ready() const { return driver->outstanding_ <= 0; }
        void await_suspend(std::coroutine_handle<> waiting) { driver->settledWaiters_.push_back(waiting); }
        void await_resume() const { }
    };
    void settle();

    std::unique_ptr<CameraController> makeController(const CameraEndpoint &endpoint) const;
    QCoro::Task<> connectHead(int number);
    QCoro::Task<> finishConnect();
    void select(int number);
    QCoro::Task<> readStatus(int number);
    // Dials a head again; an announced redial reports its attempt and its failure, one on the
    // back-off only what it brings back.
    QCoro::Task<> redial(int number, bool announced = true);
    void watch(int number, CameraController *head);
    void headUpdated(int number, const CameraState &state);
    void headLost(int number);
    void scheduleRedial(int number);
    void refuseFor(int number);
    void dropAll();
    QString unansweredSentence() const;
    void publishRoster(const std::optional<QSet<int>> &reached);
    void startRelay();
    void report(const RouterDriverEvent &news) { Q_EMIT event(news); }

    RouterConnection connectionInfo_;
    QList<CameraEndpoint> endpoints_;
    std::map<int, std::unique_ptr<CameraController>> controllers_;
    int selected_ = 1;
    QMetaObject::Connection relay_;
    QSet<int> answered_;
    QMap<int, QString> failureReasons_;
    QSet<int> redialling_;
    std::map<int, std::unique_ptr<ClockTimer>> redialTimers_;
    QMap<int, int> failedRedials_;
    bool torn_ = false;
    // The connect in progress: heads still out, and the outcomes so far in completion order.
    int outstanding_ = 0;
    std::vector<std::coroutine_handle<>> settledWaiters_;
    QList<int> reached_;
    QList<int> failed_;
    QMap<int, QString> freshReasons_;
};
