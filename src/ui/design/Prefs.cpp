#include "ui/design/Prefs.h"

#include "core/Preferences.h"

#include <cmath>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

Prefs &Prefs::shared()
{
    static auto *prefs = new Prefs;
    return *prefs;
}

QVariant Prefs::stored(const QString &key) const
{
    return Preferences::settings()->value(key);
}

double Prefs::number(const QString &key, double fallback) const
{
    const QVariant value = stored(key);
    if (!isNumber(value))
        return fallback;
    const double number = value.toDouble();
    return std::isfinite(number) ? number : fallback;
}

bool Prefs::flag(const QString &key, bool fallback) const
{
    // A flag written as the number 0 or 1 counts, as the engine's reads allow.
    const QVariant value = stored(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value) && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    return fallback;
}

QString Prefs::text(const QString &key, const QString &fallback) const
{
    const QVariant value = stored(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

void Prefs::setInteger(const QString &key, qint64 value)
{
    const QVariant old = stored(key);
    if ((old.typeId() == QMetaType::Int || old.typeId() == QMetaType::LongLong) && old.toLongLong() == value)
        return;
    write(key, value);
}

void Prefs::setNumber(const QString &key, double value)
{
    const QVariant old = stored(key);
    if (isNumber(old) && old.toDouble() == value)
        return;
    write(key, value);
}

void Prefs::setFlag(const QString &key, bool value)
{
    const QVariant old = stored(key);
    if (old.typeId() == QMetaType::Bool && old.toBool() == value)
        return;
    write(key, value);
}

void Prefs::setText(const QString &key, const QString &value)
{
    const QVariant old = stored(key);
    if (old.typeId() == QMetaType::QString && old.toString() == value)
        return;
    write(key, value);
}

void Prefs::remove(const QString &key)
{
    auto settings = Preferences::settings();
    if (!settings->contains(key))
        return;
    settings->remove(key);
    settings->sync();
    Q_EMIT changed(key);
}

void Prefs::write(const QString &key, const QVariant &value)
{
    auto settings = Preferences::settings();
    settings->setValue(key, value);
    settings->sync();
    Q_EMIT changed(key);
}

#include "moc_Prefs.cpp"
