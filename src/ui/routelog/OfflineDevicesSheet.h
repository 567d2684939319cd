#pragma once

#include "core/RouterConnection.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>

#include <functional>

class ConnectionStore;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RouterController;

// The saved devices that are not online (demo devices never count), each with where it is, the
// group that holds it and its state, to connect one by one or all at once, or to pick one and find
// it in the sidebar. It changes nothing but connection attempts.
class OfflineDevicesSheet : public QDialog {
    Q_OBJECT
public:
    using Reveal = std::function<void(const RouterConnection &device)>;

    OfflineDevicesSheet(ConnectionStore &store, Reveal reveal, QWidget *parent = nullptr);

    QList<RouterConnection> offline() const;
    // "address · in Group · Error. reason".
    static QString secondLine(const ConnectionStore &store, const RouterConnection &device,
                              const RouterController &controller);
    QPushButton *connectAllButton() const { return connectAll_; }

private:
    void schedule();
    struct Lines {
        QLabel *tile = nullptr;
        QLabel *name = nullptr;
        QLabel *where = nullptr;
    };

    void rebuild();
    std::optional<RouterConnection> device(const QUuid &id) const;
    KeyedRows::Row row(const QUuid &id, QWidget *parent);
    static void paintTile(QLabel *tile);
    Lines pickLabel(QToolButton *pick);

    ConnectionStore &store_;
    Reveal reveal_;
    QObject *watching_ = nullptr;
    QWidget *card_;
    KeyedRows *rows_;
    QLabel *everythingOnline_;
    QPushButton *connectAll_;
    TurnCoalescer rebuildTurn_{this, [this] { rebuild(); }};
};
