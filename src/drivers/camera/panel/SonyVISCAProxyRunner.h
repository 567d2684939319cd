#pragma once

#include "core/HandOver.h"
#include "core/SonyProxyRoute.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QThread;
class SonyVISCAProxy;

// A VISCA relay run on a thread of its own, seen from the thread that made this runner: the relay
// is made here, moved to its thread and started and ended there, and what it says comes back to
// this thread folded into one report, its latest selection and each route's latest status, however
// often the panel moves it.
class SonyVISCAProxyRunner : public QObject {
    Q_OBJECT
public:
    // What the relay said since this thread last took it.
    struct Report {
        // The latest selection, when it moved: a camera, or none once it was cleared.
        std::optional<std::optional<int>> selection;
        // Each route's latest status keys.
        QMap<QString, QString> routes;
        // Every refusal, in order; the relay makes them only as it starts, at most two a route.
        QStringList failures;
    };

    // `prepare` sets the relay's ports and times before it leaves this thread.
    explicit SonyVISCAProxyRunner(QThread *thread, const std::function<void(SonyVISCAProxy &)> &prepare = {},
                                  QObject *parent = nullptr);
    // The relay ends on its thread, closing its sockets before any later relay binds them.
    ~SonyVISCAProxyRunner() override;

    // Binds the routes on the relay's thread and starts relaying (again, with new routes).
    void start(const QList<SonyProxyRoute> &routes, std::optional<quint32> panelAddress,
               const QString &panelHost);

Q_SIGNALS:
    void reported(const SonyVISCAProxyRunner::Report &report);

private:
    QPointer<SonyVISCAProxy> relay_;
    HandOver<Report> reports_;
};
