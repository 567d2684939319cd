#include "core/Preferences.h"

#include "core/JsonSettingsFormat.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <optional>

namespace {

// Opening the settings looks for each of its files on disk, and an import makes a controller,
// which reads two preferences, for each of thousands of devices in one turn. The main thread's
// reads share one opened settings until its turn ends, so a change written in this process is
// still seen at once (writers share the file's contents) and one made on disk by the next turn.
QVariant stored(const QString &key)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return Preferences::settings()->value(key);
    static QPointer<QSettings> shared;
    if (!shared) {
        shared = Preferences::settings().release();
        shared->setParent(app);
        QMetaObject::invokeMethod(
            app, [] { delete shared.data(); }, Qt::QueuedConnection);
    }
    return shared->value(key);
}

QString text(const QString &key)
{
    const QVariant value = stored(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A stored true or false; a number counts only when it is exactly 0 or 1, as a flag written
// as a number would be. Texts and everything else are no flag.
std::optional<bool> flag(const QString &key)
{
    const QVariant value = stored(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::Int) {
        const double number = value.toDouble();
        if (number == 0 || number == 1)
            return number == 1;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<QSettings> Preferences::settings()
{
    return std::make_unique<QSettings>(JsonSettingsFormat::format(), QSettings::UserScope,
                                       QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
}

RouteViewMode Preferences::defaultViewMode()
{
    return text(QStringLiteral("defaultViewMode")) == u"matrix" ? RouteViewMode::matrix : RouteViewMode::list;
}

TakeMode Preferences::defaultTakeMode()
{
    return text(QStringLiteral("defaultTakeMode")) == u"confirm" ? TakeMode::confirm : TakeMode::immediate;
}

bool Preferences::autoConnectOnLaunch()
{
    return flag(QStringLiteral("autoConnectOnLaunch")).value_or(true);
}

bool Preferences::autoNameDecks()
{
    return flag(QStringLiteral("autoNameDecks")).value_or(false);
}

bool Preferences::peerFindable()
{
    return flag(QStringLiteral("peerFindable")).value_or(false);
}

bool Preferences::peerAsk()
{
    return flag(QStringLiteral("peerAsk")).value_or(true);
}
