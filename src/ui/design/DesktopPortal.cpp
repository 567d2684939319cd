#include "ui/design/DesktopPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal wraps a value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopPortal::DesktopPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(QString(), path, interface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

DesktopPortal &DesktopPortal::shared()
{
    static auto *portal = new DesktopPortal;
    return *portal;
}

void DesktopPortal::read(const QString &group, const QString &key, QObject *context, Answer answer)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer(std::nullopt);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, guard, answer = std::move(answer)] {
        watcher->deleteLater();
        if (!guard)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (reply.isError()) {
            answer(std::nullopt);
            return;
        }
        answer(unwrapped(reply.argumentAt(0)));
    });
}

void DesktopPortal::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    Q_EMIT settingChanged(group, key, unwrapped(value.variant()));
}

#include "moc_DesktopPortal.cpp"
