#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLayout;

// Widgets kept one per key (a slot's number, a peer's name, a panel's id), in the keys' order,
// for any layout: a widget lives as long as its key does, so an open menu, a focused control or a
// half-done click survives the model's changes. New keys get new widgets, the widgets of keys that
// went are removed, and every kept one is told to update itself in place. When the widget holding
// the keyboard goes, the keyboard moves to its neighbour.
class KeyedWidgets {
public:
    struct Item {
        QWidget *widget = nullptr;
        // Brings the widget's texts and controls up to date; run for every widget at each setKeys.
        std::function<void()> update;
    };
    using Make = std::function<Item(const QString &key)>;

    explicit KeyedWidgets(Make make);

    // True when a widget came or went or the order changed: the caller lays the widgets out again.
    // The widgets from `updateFrom` on are updated (a list made as it scrolls updates the new ones).
    bool setKeys(const QStringList &keys, qsizetype updateFrom = 0);
    bool setKeys(const QList<qint64> &numbers);

    const QStringList &keys() const { return keys_; }
    QWidget *widget(const QString &key) const;
    QWidget *widget(qint64 number) const { return widget(QString::number(number)); }
    // The widgets in the keys' order.
    QList<QWidget *> widgets() const;
    // How many widgets were made over the helper's life.
    qint64 made() const { return made_; }

    // Puts the widgets into `layout` in the keys' order, the first at `at`, after taking them out
    // of it; the layout's other items keep their places before `at`.
    void placeIn(QLayout *layout, int at = 0) const;

private:
    void focusNear(const QStringList &old, qsizetype at);

    Make make_;
    QStringList keys_;
    QHash<QString, Item> items_;
    qint64 made_ = 0;
};
