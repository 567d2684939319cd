#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// One control painted inside a list row, as assistive technology sees it: a button (or a menu
// button) of its own, found again by its key whenever it is asked, since rows are rebuilt.
struct RowControl {
    QString key;
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString value;
    QString hint; // what a press does
    QString help; // the tooltip
    QRect rect; // in the list's viewport
    bool enabled = true;
    std::optional<bool> expanded; // a disclosure, which also answers the toggle action
    std::function<void()> press;
};

// What a painted row offers beyond its name and description: its own press (with what it does),
// whether it shows itself chosen when the list's selection does not say so, and its controls.
struct RowAccess {
    QString hint;
    std::function<void()> press;
    std::optional<bool> selected;
    QList<RowControl> controls;
};
