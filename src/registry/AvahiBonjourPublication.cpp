#include "registry/AvahiBonjourPublication.h"

#include "registry/AvahiBonjour.h"

#include <avahi-client/publish.h>

AvahiBonjourPublication::AvahiBonjourPublication(AvahiBonjour &bonjour, QString name, QString serviceType,
                                                 quint16 port)
    : bonjour_(bonjour)
    , name_(std::move(name))
    , type_(std::move(serviceType))
    , port_(port)
{
    connect(&bonjour_, &AvahiBonjour::daemonChanged, this, &AvahiBonjourPublication::followDaemon);
    followDaemon();
}

AvahiBonjourPublication::~AvahiBonjourPublication()
{
    if (group_ && bonjour_.client())
        avahi_entry_group_free(group_);
}

void AvahiBonjourPublication::followDaemon()
{
    AvahiClient *client = bonjour_.client();
    if (!client) {
        // The old client frees its groups itself when it goes.
        group_ = nullptr;
        return;
    }
    if (group_)
        return;
    group_ = avahi_entry_group_new(
        client, [](AvahiEntryGroup *g, AvahiEntryGroupState s, void *self) { groupCallback(g, s, self); },
        this);
    if (!group_)
        return;
    const QByteArray name = name_.toUtf8();
    const QByteArray type = type_.toUtf8();
    const int added =
        avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                      name.constData(), type.constData(), nullptr, nullptr, port_, nullptr);
    if (added == AVAHI_ERR_COLLISION) {
        QMetaObject::invokeMethod(this, &BonjourPublication::collided, Qt::QueuedConnection);
        return;
    }
    if (added == 0)
        avahi_entry_group_commit(group_);
}

void AvahiBonjourPublication::groupCallback(AvahiEntryGroup *, int state, void *userdata)
{
    auto *self = static_cast<AvahiBonjourPublication *>(userdata);
    // Reported from inside the library: the holder replaces this object, so tell it later.
    if (state == AVAHI_ENTRY_GROUP_COLLISION)
        QMetaObject::invokeMethod(self, &BonjourPublication::collided, Qt::QueuedConnection);
}

#include "moc_AvahiBonjourPublication.cpp"
