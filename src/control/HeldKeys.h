#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>

// The settings keys a device session holds, in the order the device last reported them, within
// the settings bounds: a key reported again moves to the newest end, and when a new key or a
// longer value passes a bound the keys reported longest ago make room. Main thread only.
class HeldKeys {
public:
    HeldKeys(qsizetype keyLimit, qsizetype charLimit);

    // Notes `key` as reported now with `chars` characters of key and value; the keys that made
    // room, oldest first (never `key` itself).
    QStringList note(const QString &key, qsizetype chars);
    qsizetype size() const { return held_.size(); }
    // The device stopped reporting `key`.
    void remove(const QString &key);
    void clear();

private:
    struct Entry {
        quint64 seq = 0;
        qsizetype chars = 0;
    };

    qsizetype keyLimit_;
    qsizetype charLimit_;
    QHash<QString, Entry> held_;
    std::map<quint64, QString> byAge_;
    quint64 nextSeq_ = 0;
    qsizetype chars_ = 0;
};
