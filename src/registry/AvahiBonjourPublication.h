#pragma once

#include "registry/Bonjour.h"

struct AvahiEntryGroup;
class AvahiBonjour;

// One service registered with the Avahi daemon. It registers once the daemon runs and again
// after the daemon comes back; the daemon's entry goes with this object.
class AvahiBonjourPublication : public BonjourPublication {
    Q_OBJECT
public:
    AvahiBonjourPublication(AvahiBonjour &bonjour, QString name, QString serviceType, quint16 port);
    ~AvahiBonjourPublication() override;

private:
    static void groupCallback(AvahiEntryGroup *group, int state, void *userdata);
    void followDaemon();
    // Told on the next turn: the holder may drop this object when it hears.
    void failLater(const QString &reason);

    AvahiBonjour &bonjour_;
    QString name_;
    QString type_;
    quint16 port_ = 0;
    AvahiEntryGroup *group_ = nullptr;
};
