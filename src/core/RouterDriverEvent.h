#pragma once

#include "core/InputSignalStatus.h"
#include "core/Port.h"
#include "core/RouterState.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a driver reports about its device, one case per kind of news, in the order it happens.
namespace DriverEvent {

// Progress while connecting ("Starting simulator…").
struct Status {
    QString text;
    bool operator==(const Status &) const = default;
};

// The session is up; the device's whole state.
struct Connected {
    RouterState state;
    bool operator==(const Connected &) const = default;
};

// A whole new state while connected.
struct StateReplaced {
    RouterState state;
    bool operator==(const StateReplaced &) const = default;
};

// One crosspoint changed on the device; no source means none is routed there.
struct RouteChanged {
    int level = 0;
    int destination = 0;
    std::optional<int> source;
    bool operator==(const RouteChanged &) const = default;
};

struct LabelChanged {
    PortKind kind = PortKind::source;
    int index = 0;
    QString label;
    bool operator==(const LabelChanged &) const = default;
};

// `byOthers` is true when another client holds the lock.
struct LockChanged {
    int destination = 0;
    bool locked = false;
    bool byOthers = false;
    bool operator==(const LockChanged &) const = default;
};

// None means the input's signal is unknown.
struct InputStatusChanged {
    int input = 0;
    std::optional<InputSignalStatus> status;
    bool operator==(const InputStatusChanged &) const = default;
};

struct MuteChanged {
    int destination = 0;
    bool muted = false;
    bool operator==(const MuteChanged &) const = default;
};

// Device-setting keys and values that changed, and keys the device no longer reports.
struct ConfigurationChanged {
    QMap<QString, QString> changes;
    QStringList gone;
    bool operator==(const ConfigurationChanged &) const = default;
};

// The session ended, with a reason when there is one.
struct Disconnected {
    std::optional<QString> reason;
    bool operator==(const Disconnected &) const = default;
};

// Connecting failed, or the session failed.
struct Error {
    QString text;
    bool operator==(const Error &) const = default;
};

// The device refused a command. `destination` names the take the refusal answers, where the
// protocol ties the refusal to one: the controller then names the take in the route log.
struct CommandRefused {
    QString text;
    std::optional<int> destination;
    bool operator==(const CommandRefused &) const = default;
};

// Reports the driver did not keep, `count` of them since its last such news, because they named
// parts of the device it does not have (a mix-effect block or a keyer past those it says it has).
struct PartsUnknown {
    qsizetype count = 0;
    bool operator==(const PartsUnknown &) const = default;
};

} // namespace DriverEvent

using RouterDriverEvent =
    std::variant<DriverEvent::Status, DriverEvent::Connected, DriverEvent::StateReplaced,
                 DriverEvent::RouteChanged, DriverEvent::LabelChanged, DriverEvent::LockChanged,
                 DriverEvent::InputStatusChanged, DriverEvent::MuteChanged, DriverEvent::ConfigurationChanged,
                 DriverEvent::Disconnected, DriverEvent::Error, DriverEvent::CommandRefused,
                 DriverEvent::PartsUnknown>;

Q_DECLARE_METATYPE(RouterDriverEvent)
