#include "PortalFixture.h"

#include <QDBusMessage>

namespace {

const QString connectionName = QStringLiteral("vantrel-portal-fixture");

} // namespace

PortalFixture::PortalFixture()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
    qRegisterMetaType<QDBusVariant>();
    if (!bus_.isConnected())
        return;
    registered_ = bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

PortalFixture::~PortalFixture()
{
    if (registered_) {
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    QDBusConnection::disconnectFromBus(connectionName);
}

void PortalFixture::set(const QString &group, const QString &key, const QVariant &value)
{
    values_.insert(group + u'\n' + key, value);
    Q_EMIT SettingChanged(group, key, QDBusVariant(value));
}

QDBusVariant PortalFixture::Read(const QString &group, const QString &key)
{
    const auto found = values_.constFind(group + u'\n' + key);
    if (found == values_.cend()) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("no such setting"));
        return {};
    }
    // The portal's Read wraps the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

#include "moc_PortalFixture.cpp"
