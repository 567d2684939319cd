#include "ui/design/EnvScope.h"

#include <QEvent>

namespace {

const char *propertyName(EnvKey key)
{
    switch (key) {
    case EnvKey::vtWindowWidth:
        return "_vt_env_vtWindowWidth";
    case EnvKey::vtWindowHeight:
        return "_vt_env_vtWindowHeight";
    case EnvKey::controlBarClearance:
        return "_vt_env_controlBarClearance";
    case EnvKey::vtPhoneLayout:
        return "_vt_env_vtPhoneLayout";
    }
    return "";
}

bool isAncestorOrSelf(const QObject *ancestor, const QObject *object)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

} // namespace

QVariant EnvScope::defaultValue(EnvKey key)
{
    switch (key) {
    case EnvKey::vtWindowWidth:
        return 1180.0;
    case EnvKey::vtWindowHeight:
        return 800.0;
    case EnvKey::controlBarClearance:
        return 96.0;
    case EnvKey::vtPhoneLayout:
        return false;
    }
    return {};
}

void EnvScope::publish(QObject *publisher, EnvKey key, const QVariant &value)
{
    const QVariant typed =
        key == EnvKey::vtPhoneLayout ? QVariant(value.toBool()) : QVariant(value.toDouble());
    const QVariant old = publisher->property(propertyName(key));
    if (old.isValid() && old == typed)
        return;
    publisher->setProperty(propertyName(key), typed);
    Q_EMIT EnvNotifier::shared().published(publisher, key);
}

void EnvScope::withdraw(QObject *publisher, EnvKey key)
{
    if (!publisher->property(propertyName(key)).isValid())
        return;
    publisher->setProperty(propertyName(key), QVariant());
    Q_EMIT EnvNotifier::shared().published(publisher, key);
}

QVariant EnvScope::value(const QObject *reader, EnvKey key)
{
    for (const QObject *object = reader; object; object = object->parent()) {
        const QVariant found = object->property(propertyName(key));
        if (found.isValid())
            return found;
    }
    return defaultValue(key);
}

void EnvScope::recheck(QObject *root, EnvKey key)
{
    Q_EMIT EnvNotifier::shared().published(root, key);
}

double EnvScope::vtWindowWidth(const QObject *reader)
{
    return value(reader, EnvKey::vtWindowWidth).toDouble();
}

double EnvScope::vtWindowHeight(const QObject *reader)
{
    return value(reader, EnvKey::vtWindowHeight).toDouble();
}

double EnvScope::controlBarClearance(const QObject *reader)
{
    return value(reader, EnvKey::controlBarClearance).toDouble();
}

bool EnvScope::vtPhoneLayout(const QObject *reader)
{
    return value(reader, EnvKey::vtPhoneLayout).toBool();
}

EnvNotifier &EnvNotifier::shared()
{
    static auto *notifier = new EnvNotifier;
    return *notifier;
}

EnvWatcher::EnvWatcher(QObject *reader, EnvKey key)
    : QObject(reader)
    , reader_(reader)
    , key_(key)
    , value_(EnvScope::value(reader, key))
{
    connect(&EnvNotifier::shared(), &EnvNotifier::published, this, [this](QObject *publisher, EnvKey key) {
        if (key == key_ && isAncestorOrSelf(publisher, reader_))
            recheck();
    });
    reader->installEventFilter(this);
}

bool EnvWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A reader moved under another parent inherits from its new ancestors.
    if (watched == reader_ && event->type() == QEvent::ParentChange)
        recheck();
    return false;
}

void EnvWatcher::recheck()
{
    const QVariant now = EnvScope::value(reader_, key_);
    if (now == value_)
        return;
    value_ = now;
    Q_EMIT changed(value_);
}

#include "moc_EnvScope.cpp"
