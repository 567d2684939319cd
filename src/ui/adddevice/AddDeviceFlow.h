#pragma once

#include "core/RouterConnection.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

class ConnectionStore;

// The ledger of one visit of the add sheet: which devices were committed, by which road the last
// commit came and the record of that commit. The sheet, the editors it pushes and the receipt
// share one instance; nothing of it is saved, and it ends with the sheet. Each signal comes only
// when its value really changed (an append to `added` always changes it).
class AddDeviceFlow : public QObject {
    Q_OBJECT
public:
    // `form`: the device editor committed; `door`: the sheet's first screen did.
    enum class Origin { form, door };

    explicit AddDeviceFlow(QObject *parent = nullptr);

    const QList<QUuid> &added() const { return added_; }
    Origin lastOrigin() const { return lastOrigin_; }
    const std::optional<RouterConnection> &lastCommitted() const { return lastCommitted_; }

    void record(const RouterConnection &connection, Origin origin);
    void record(const QList<RouterConnection> &connections, Origin origin);

    // The recorded devices the store still holds, as it holds them now, in commit order.
    QList<RouterConnection> landed(const ConnectionStore &store) const;

Q_SIGNALS:
    void addedChanged();
    void lastOriginChanged();
    void lastCommittedChanged();

private:
    void setLastOrigin(Origin origin);
    void setLastCommitted(const std::optional<RouterConnection> &record);

    QList<QUuid> added_;
    Origin lastOrigin_ = Origin::form;
    std::optional<RouterConnection> lastCommitted_;
};
