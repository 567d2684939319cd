#pragma once

#include "core/HandOver.h"
#include "core/PanelIdentity.h"
#include "drivers/router/proxy/VideohubPanelProxy.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <variant>

struct RouterConnection;

// The owner of every running panel proxy, at most one per Videohub record whose proxy settings
// are enabled and usable. It starts, renames, restarts and stops them as records change,
// publishes their state for the device editor, answers whether a panel just asked for a change,
// and keeps the computer awake while any proxy listens. Lives on the main thread.
class PanelProxyHost : public QObject {
    Q_OBJECT
public:
    // What the system is told keeps the computer awake while a proxy listens.
    inline static const QString awakeReason =
        QStringLiteral("Hardware panels reach the router through this computer.");

    // The settings cannot be used; the sentence says why.
    struct Refused {
        QString text;
        bool operator==(const Refused &) const = default;
    };
    // The proxy could not listen; its sentence.
    struct Failed {
        QString text;
        bool operator==(const Failed &) const = default;
    };
    struct Starting {
        bool operator==(const Starting &) const = default;
    };
    struct Listening {
        bool operator==(const Listening &) const = default;
    };
    using Phase = std::variant<Refused, Failed, Starting, Listening>;

    struct Status {
        Phase phase;
        // "listen host:port → router host:port"; empty for a refusal.
        QString route;
        // Oldest connection first.
        QList<VideohubPanelProxy::SessionStatus> panels;
        bool operator==(const Status &) const = default;
    };

    // The texts of the alert shown before quitting while panels depend on this computer.
    struct QuitWarning {
        QString title;
        QString detail;
        bool operator==(const QuitWarning &) const = default;
    };

    explicit PanelProxyHost(QObject *parent = nullptr);
    ~PanelProxyHost() override;

    static PanelProxyHost &shared();

    // Makes the device's proxy match its record: none, a refusal, a new proxy, or only new names
    // for the running one when none of its addresses changed.
    void sync(const RouterConnection &record);
    // Stops the device's proxy, if any, and forgets its status.
    void stop(const QUuid &device);

    const QHash<QUuid, Status> &statuses() const { return statuses_; }
    // Panels connected through all proxies, whatever their phase.
    int connectedPanelCount() const;

    // The panel that asked for this crosspoint within the claim window, used up by the answer.
    // Only the first level is credited: claims carry no level.
    std::optional<PanelIdentity> claimRoute(const QUuid &device, int level, int destination, int source);
    std::optional<PanelIdentity> claimLock(const QUuid &device, int destination, bool locked);

    static QuitWarning quitWarning(int panels);

Q_SIGNALS:
    // Some device's status changed.
    void statusesChanged();

private:
    struct Engine {
        std::unique_ptr<VideohubPanelProxy> proxy;
        // Tells a report of this proxy from a late one of a proxy it replaced.
        quint64 serial = 0;
        // Its reports' ways to this thread, ended before the proxy's thread is.
        std::unique_ptr<HandOver<VideohubPanelProxy::Phase>> phases;
        std::unique_ptr<HandOver<QList<VideohubPanelProxy::SessionStatus>>> sessions;
    };
    struct Off { };
    struct Run {
        VideohubPanelProxy::Endpoints key;
        QHash<QString, QString> names;
    };
    using Plan = std::variant<Off, Refused, Run>;

    static Plan plan(const RouterConnection &record);
    // Ends every proxy, forgets their statuses and lets go of the computer.
    void stopAll();
    void start(const QUuid &device, const VideohubPanelProxy::Endpoints &key,
               const QHash<QString, QString> &names);
    void phaseReported(const QUuid &device, quint64 serial, const VideohubPanelProxy::Phase &phase);
    void sessionsReported(const QUuid &device, quint64 serial,
                          const QList<VideohubPanelProxy::SessionStatus> &panels);
    bool isCurrent(const QUuid &device, quint64 serial) const;
    void setStatus(const QUuid &device, const std::optional<Status> &status);
    void updateAwake();

    std::map<QUuid, Engine> engines_;
    QHash<QUuid, Status> statuses_;
    quint64 nextSerial_ = 1;
    const QUuid awakeHolder_ = QUuid::createUuid();
    bool awake_ = false;
};
