#include "core/LogindInhibitor.h"

#include "core/AppLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace {
// The login manager answers at once; a stuck bus must not hold a copy or an erase for long.
constexpr int callTimeoutMs = 5000;
} // namespace

void LogindInhibitor::begin(const QString &reason)
{
    locks_.remove(reason);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        noteUnavailable(bus.lastError().message());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle:sleep") << QStringLiteral("Vantrel") << reason << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid() || !reply.value().isValid()) {
        noteUnavailable(reply.error().message());
        return;
    }
    locks_.insert(reason, reply.value());
}

void LogindInhibitor::end(const QString &reason)
{
    // Dropping the last copy of the descriptor closes it, which releases the lock.
    locks_.remove(reason);
}

void LogindInhibitor::noteUnavailable(const QString &why)
{
    if (notedUnavailable_)
        return;
    notedUnavailable_ = true;
    AppLog::debug(LogSubsystem::app, QStringLiteral("The computer cannot be kept awake: %1").arg(why));
}
