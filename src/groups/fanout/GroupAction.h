#pragma once

#include "core/CameraState.h"
#include "core/DeviceKind.h"
#include "groups/fanout/GroupTint.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class RouterController;
struct GroupControl;

// One command sent to every member of a device group: its texts, how to send it to one member,
// how to tell from that member's reported state that it took (or was there already), and
// whether the member can take it at all. The catalogue says which actions a kind of group offers.
struct GroupAction {
    using Test = std::function<bool(const RouterController &)>;

    QString id;
    QString title;
    QString verb;
    QString symbol;
    QString help;
    GroupTint tint = GroupTint::accent;
    bool isDestructive = false;
    QString doneWord;
    QString confirmDetail;
    bool needsConnection = false;
    std::function<void(RouterController &)> write;
    // Empty when the device does not report that state back.
    Test confirm;
    Test already;
    std::function<std::optional<QString>(const RouterController &)> unsupported;
    bool disabledWhenRedundant = false;
    bool erasesMedia = false;
    // Only asks the device to report again: nothing to confirm.
    bool isRead = false;

    // The controls a group of the kind offers, built afresh.
    static QList<GroupControl> controls(std::optional<DeviceKind> kind);
    // What is and is not shared across a group of the kind.
    static std::optional<QString> sharedControlNote(std::optional<DeviceKind> kind);

    static GroupAction connectAll();
    static GroupAction disconnectAll();
    static GroupAction refreshAll();
    static GroupAction recordAll();
    static GroupAction stopAll();
    // The OSC server's group stop: only a reported stop counts, so a deck in preview is not taken
    // as stopped already but is confirmed once its stop has taken.
    static GroupAction stopAllExpectingStopped();
    static GroupAction playAll();
    static GroupAction whiteBalanceAll(CameraState::WhiteBalance mode);
    static GroupAction teranexPattern(const QString &pattern);
    static GroupAction teranexOutputMode(const QString &wire);
    static GroupAction teranexInput(const QString &port);
    static GroupControl teranexPatternMenu();
    static GroupControl teranexOutputMenu();
    static GroupControl teranexInputMenu();
};

struct GroupMenuSection {
    std::optional<QString> title;
    QList<GroupAction> options;
};

// A plain button (an action) or a menu of sections of actions.
struct GroupControl {
    struct Menu {
        QString id;
        QString title;
        QString symbol;
        QString help;
        QList<GroupMenuSection> sections;
    };
    std::optional<GroupAction> action;
    std::optional<Menu> menu;

    QString id() const { return action ? action->id : menu->id; }
};
