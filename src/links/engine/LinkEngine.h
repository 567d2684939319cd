#pragma once

#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "links/DeviceLink.h"
#include "links/LinkEvent.h"
#include "links/TallyPlan.h"
#include "registry/RegistryServices.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <limits>
#include <optional>

class ConnectionStore;
class RouterController;
struct RouterConnection;

// Makes the operator's device links happen. Every 50 ms it reads each enabled link's trigger (a
// panel's selected camera, a switcher's program or preview source) and, when it changed, routes a
// router input, selects a camera on another panel or lights one colour of a rig's tally lamps.
// Everything it does, refuses or fails at goes to an activity log of at most 200 lines, newest
// first. One per application, installed as the registry's lamp service; main thread only.
class LinkEngine : public QObject, public LinkLamps {
    Q_OBJECT

public:
    static constexpr qint64 tickMs = 50;
    static constexpr int logLimit = 200;
    static constexpr qint64 testStepMs = 1400;
    // Remembered for a trigger that answered with nothing selected.
    static constexpr qint64 blankSelection = std::numeric_limits<qint64>::min();

    explicit LinkEngine(QObject *parent = nullptr);
    ~LinkEngine() override;

    // The engine installed as the registry's lamp service, for the views that edit links and
    // light, clear or test lamps; none before start-up.
    static LinkEngine *installed();

    // The registry whose links and devices the engine reads; passes do nothing without it.
    void setRegistry(ConnectionStore *registry);
    // Starts the 50 ms tick once.
    void start();
    bool isRunning() const { return running_; }
    // One evaluation pass; the tick calls it.
    void tick();
    // Forgets every remembered trigger value: tally links light anew, routes only remember.
    void rearm();

    const QList<LinkEvent> &log() const { return log_; }

    // Puts out the lamps of a tally link's colour on its rig, naming the reason in the log.
    void clearLamps(const DeviceLink &link, ConnectionStore &registry, const QString &reason) override;
    // Puts out every lamp of every Panasonic camera and every address still lit.
    void clearAllLamps(ConnectionStore &registry);
    // Lights each camera of the link's rig in turn for 1.4 s, then puts them all out.
    void testLamps(const DeviceLink &link, ConnectionStore &registry);
    // The addresses the last plan for the rig and colour turned on.
    QSet<QString> litAddresses(const QUuid &rig, bool red) const;

Q_SIGNALS:
    // The log changed.
    void changed();

private:
    struct Reading {
        enum class Kind { value, blank, unavailable };
        Kind kind = Kind::unavailable;
        qint64 value = 0;
        QString scope;
    };
    struct TallyKey {
        QUuid rig;
        bool red = false;
        bool operator==(const TallyKey &) const = default;
        friend size_t qHash(const TallyKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.rig, key.red);
        }
    };
    using Records = QHash<QUuid, const RouterConnection *>;

    Reading currentValue(const DeviceLink::Trigger &trigger, const Records &records,
                         ConnectionStore &registry);
    void fire(const DeviceLink &link, qint64 value, const Records &records, ConnectionStore &registry);
    void route(const DeviceLink &link, const DeviceLink::Route &action, qint64 value, qint64 mapped,
               const Records &records, ConnectionStore &registry);
    void select(const DeviceLink &link, const QUuid &device, qint64 value, qint64 mapped,
                const Records &records, ConnectionStore &registry);
    void record(const DeviceLink &link, const QString &detail, bool failure);
    void note(const QString &detail);
    void append(LinkEvent event);

    // Lamps (LinkEngineTally.cpp)
    void setTally(const QUuid &rig, std::optional<qint64> live, bool red, const DeviceLink &link,
                  ConnectionStore &registry, std::optional<qint64> unmapped, bool announce);
    void planPanasonic(const RouterConnection &rig, std::optional<qint64> live, bool red,
                       const DeviceLink &link, std::optional<qint64> unmapped, bool announce);
    void showSimulated(const RouterConnection &rig, std::optional<qint64> live, bool red,
                       const DeviceLink &link, ConnectionStore &registry);
    void explainUnlightable(const RouterConnection &rig, const DeviceLink &link);
    void startSending(const TallyKey &key, QList<TallyPlan::Lamp> plan, const DeviceLink &link);
    QString lampFailure(const TallyPlan::Lamp &lamp, bool red, const QString &answer, bool refused) const;

    struct ClearTarget {
        QString label;
        QString address;
    };
    // The tasks hold the engine weakly and stop, without a line, once it is gone or their token
    // is cancelled; they look before each command and after each answer.
    static QCoro::Task<> sendLamps(QPointer<LinkEngine> engine, CancelToken token,
                                   QList<TallyPlan::Lamp> plan, bool red, DeviceLink link);
    static QCoro::Task<> clearEverything(QPointer<LinkEngine> engine, CancelToken token,
                                         QList<ClearTarget> targets);
    static QCoro::Task<> runTest(QPointer<LinkEngine> engine, QPointer<ConnectionStore> registry,
                                 CancelToken token, DeviceLink link, QUuid rig, bool red,
                                 QList<qint64> numbers);

    QPointer<ConnectionStore> registry_;
    bool running_ = false;
    ClockTimer ticker_;
    QList<LinkEvent> log_;
    QHash<QUuid, qint64> lastSeen_;
    QHash<QUuid, QString> lastScope_;
    QHash<TallyKey, CancelToken> tallyTasks_;
    QHash<TallyKey, QSet<QString>> lit_;
    QSet<QUuid> toldUnlightable_;
    std::optional<CancelToken> testTask_;
    std::optional<CancelToken> clearTask_;
};
