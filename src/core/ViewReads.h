#pragma once

#include <QUuid>

// What a view reads from the models and stores while it is made and brought up to date: the kind
// of fact and whose it is. The read paths of the models note each read here; the application
// listens to none of them, so a read costs the test of one pointer. The tests' keeps-place check
// listens, and hears too every signal a view connects to, to learn every fact a view depends on
// without a list of its own, and then changes each one under the operator's place.
struct ViewRead {
    enum class Fact {
        settings, // a device's settings and state map
        ports, // a device's ports, labels, routes and locks
        status, // a device's connection status and its last error
        record, // a device's saved record (its name, address, kind)
        devices, // the list of saved devices
        salvos,
        panels, // virtual panels
        multiViewPresets,
        commands, // custom commands
        cameraPresets,
        groups, // device groups
        links,
        offers, // the nearby copies found and what each offers
        activity, // the activity log
        discovery, // the devices announcing themselves on the network
        layouts, // SuperSource layouts and the sets they are kept in
        routeLog,
        appearance, // light or dark, and the contrast and motion settings
        capabilities, // what the selected camera head can do
        selection, // a device's take mode, routing direction and what is selected or staged on it
    };

    Fact fact = Fact::settings;
    // The device (a camera's scope for camera presets); none for a list the whole program shares.
    QUuid owner;

    bool operator==(const ViewRead &) const = default;
};

inline size_t qHash(const ViewRead &read, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(read.fact), read.owner);
}

// Hears every noted read; installed by tests only.
class ViewReadListener {
public:
    virtual ~ViewReadListener() = default;
    virtual void read(const ViewRead &read) = 0;
};

namespace ViewReads {

// A plain pointer, set and cleared by the one test that listens: nothing to construct or destroy.
inline ViewReadListener *listener = nullptr;

inline void note(ViewRead::Fact fact, const QUuid &owner = {})
{
    if (listener) [[unlikely]]
        listener->read(ViewRead{fact, owner});
}

} // namespace ViewReads
