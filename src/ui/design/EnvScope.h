#pragma once

#include <QObject>
#include <QVariant>

// The window values a view inherits from the nearest ancestor (along the QObject parent chain,
// so a dialog parented to its window inherits too) that published them.
enum class EnvKey {
    vtWindowWidth, // real, default 1180: width of the main window's content
    vtWindowHeight, // real, default 800: height of the main window's content
    controlBarClearance, // real, default 96: room the routing control bar takes at a panel's bottom
    vtPhoneLayout, // Boolean, default false: the compact layout is in force
};

namespace EnvScope {
QVariant defaultValue(EnvKey key);
// Publishes a value for `publisher` and everything below it. An equal value changes nothing.
void publish(QObject *publisher, EnvKey key, const QVariant &value);
// Withdraws the publisher's own value; the subtree inherits from further up again.
void withdraw(QObject *publisher, EnvKey key);
// The nearest published value at `reader`, else the default.
QVariant value(const QObject *reader, EnvKey key);
// Asks every watcher of `key` at or below `root` to read its value again, publishing nothing: a
// view made apart and placed under `root` later learns of its own move only, not of its parts'.
void recheck(QObject *root, EnvKey key);

double vtWindowWidth(const QObject *reader);
double vtWindowHeight(const QObject *reader);
double controlBarClearance(const QObject *reader);
bool vtPhoneLayout(const QObject *reader);
} // namespace EnvScope

// Follows one value for one reader: `changed` comes only when the value the reader sees differs
// from what it saw before, whichever publisher above it caused the change.
class EnvWatcher : public QObject {
    Q_OBJECT
public:
    EnvWatcher(QObject *reader, EnvKey key);
    QVariant value() const { return value_; }

Q_SIGNALS:
    void changed(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recheck();

    QObject *reader_;
    EnvKey key_;
    QVariant value_;
};

// Emits when any publisher changes a value, or asks the watchers below it to look again;
// watchers recheck what they see.
class EnvNotifier : public QObject {
    Q_OBJECT
public:
    static EnvNotifier &shared();
Q_SIGNALS:
    void published(QObject *publisher, EnvKey key);
};
