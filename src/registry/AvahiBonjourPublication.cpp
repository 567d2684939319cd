#include "registry/AvahiBonjourPublication.h"

#include "registry/AvahiBonjour.h"

#include <avahi-client/publish.h>
#include <avahi-common/error.h>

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
        failLater(bonjour_.lastError().text);
        return;
    }
    if (group_)
        return;
    group_ = avahi_entry_group_new(
        client, [](AvahiEntryGroup *g, AvahiEntryGroupState s, void *self) { groupCallback(g, s, self); },
        this);
    if (!group_)
        return failLater(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
    const QByteArray name = name_.toUtf8();
    const QByteArray type = type_.toUtf8();
    int done =
        avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                      name.constData(), type.constData(), nullptr, nullptr, port_, nullptr);
    if (done == AVAHI_ERR_COLLISION) {
        QMetaObject::invokeMethod(this, &BonjourPublication::collided, Qt::QueuedConnection);
        return;
    }
    if (done == 0)
        done = avahi_entry_group_commit(group_);
    if (done != 0)
        failLater(QString::fromUtf8(avahi_strerror(done)));
}

void AvahiBonjourPublication::failLater(const QString &reason)
{
    QMetaObject::invokeMethod(
        this, [this, reason] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
}

void AvahiBonjourPublication::groupCallback(AvahiEntryGroup *group, int state, void *userdata)
{
    auto *self = static_cast<AvahiBonjourPublication *>(userdata);
    // Reported from inside the library: the holder replaces this object, so tell it later.
    if (state == AVAHI_ENTRY_GROUP_COLLISION)
        QMetaObject::invokeMethod(self, &BonjourPublication::collided, Qt::QueuedConnection);
    else if (state == AVAHI_ENTRY_GROUP_FAILURE)
        self->failLater(
            QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)))));
}

#include "moc_AvahiBonjourPublication.cpp"
