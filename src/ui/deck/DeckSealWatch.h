#pragma once

#include "erase/runner/DeckSeal.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ConnectionStore;

// Tells a view when what the offload can vouch for on its decks reads differently. A deck's seal
// comes from the transfer devices that list its host: the watch follows their controllers (a clip
// read back, a transfer device going offline) and the store's list of them (one added, edited or
// removed), and speaks only when a seal it watches changed.
class DeckSealWatch : public QObject {
    Q_OBJECT
public:
    DeckSealWatch(ConnectionStore &store, QObject *parent);
    // The decks' hosts whose seals are watched; the seals as they read now become the ones a
    // change is measured against.
    void setHosts(const QStringList &hosts);

Q_SIGNALS:
    void changed();

private:
    struct Reading {
        DeckSeal::Verdict verdict;
        bool routed = false;
        bool operator==(const Reading &) const = default;
    };

    void follow();
    void recheck();
    QHash<QString, Reading> read() const;

    QPointer<ConnectionStore> store_;
    QStringList hosts_;
    QHash<QString, Reading> seals_;
    QList<QMetaObject::Connection> links_;
};
