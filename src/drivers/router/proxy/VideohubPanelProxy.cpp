#include "drivers/router/proxy/VideohubPanelProxy.h"

#include "drivers/router/proxy/PanelClaimLedger.h"
#include "drivers/router/proxy/PanelProxyWorker.h"

VideohubPanelProxy::VideohubPanelProxy(const Endpoints &endpoints)
    : m_endpoints(endpoints)
    , m_ledger(std::make_shared<PanelClaimLedger>())
    , m_worker(new PanelProxyWorker(endpoints, m_ledger))
{
    m_thread.setObjectName(QStringLiteral("videohub.panelproxy"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

VideohubPanelProxy::~VideohubPanelProxy()
{
    m_thread.quit();
    m_thread.wait();
}

void VideohubPanelProxy::setCallbacks(Callbacks callbacks)
{
    PanelProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, callbacks = std::move(callbacks)] { worker->setCallbacks(callbacks); },
                              Qt::QueuedConnection);
}

void VideohubPanelProxy::start()
{
    PanelProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->start(); }, Qt::QueuedConnection);
}

void VideohubPanelProxy::stop()
{
    PanelProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
}

void VideohubPanelProxy::setNames(const QHash<QString, QString> &names)
{
    PanelProxyWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, names] { worker->setNames(names); }, Qt::QueuedConnection);
}

std::optional<PanelIdentity> VideohubPanelProxy::claimRoute(int destination, int source, const QDateTime &now)
{
    return m_ledger->claimRoute(destination, source, now);
}

std::optional<PanelIdentity> VideohubPanelProxy::claimLock(int destination, bool locked, const QDateTime &now)
{
    return m_ledger->claimLock(destination, locked, now);
}
