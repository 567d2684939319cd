#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Typed, observable preferences for the views, over the same settings file the engine reads
// (Preferences::settings()). A stored value of another type than the reader expects reads as the
// reader's default and stays as it is on disk. Every write that changes a value emits one
// `changed(key)`, which reaches every reader of that key (the zoom control, the appearance pane
// and the matrix all follow "matrixCellSize").
class Prefs : public QObject {
    Q_OBJECT
public:
    static Prefs &shared();

    double number(const QString &key, double fallback) const;
    bool flag(const QString &key, bool fallback) const;
    QString text(const QString &key, const QString &fallback) const;

    void setNumber(const QString &key, double value);
    // A whole number, stored as an integer for the engine's readers that want one.
    void setInteger(const QString &key, qint64 value);
    void setFlag(const QString &key, bool value);
    void setText(const QString &key, const QString &value);
    void remove(const QString &key);

Q_SIGNALS:
    void changed(const QString &key);

private:
    Prefs() = default;
    QVariant stored(const QString &key) const;
    void write(const QString &key, const QVariant &value);
};
