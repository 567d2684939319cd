#pragma once

#include "core/CustomTransport.h"
#include "core/RouterVendor.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct RouterConnection;

// One entry of the catalogue of PTZ camera models: which driver drives it, which VISCA profile and
// transport it needs and the port it is normally reached on. A family entry stands for any model
// of that family.
struct PTZModel {
    enum class Maker { panasonic, sony, ptzOptics, huddleCam, other };

    QString id;
    QString name;
    // The short type text shown for a device of this model.
    QString label;
    Maker maker = Maker::other;
    RouterVendor vendor = RouterVendor::viscaCamera;
    std::optional<QString> profileName;
    std::optional<CustomTransport> transport;
    int port = 0;
    bool isFamily = false;

    bool operator==(const PTZModel &) const = default;

    // The picker section title of a maker ("PTZOptics", "HuddleCamHD", …).
    static QString title(Maker maker);

    // The catalogue, in picker order.
    static const QList<PTZModel> &all();
    // The model whose id equals the text exactly; none for no text or an unknown id.
    static std::optional<PTZModel> named(const std::optional<QString> &id);
    // The family model that fits a camera record by its vendor, profile name and transport.
    static std::optional<PTZModel> inferred(const RouterConnection &connection);
    // The words by which the add-device search finds PTZ cameras; built anew on each call.
    static QStringList searchTerms();

    // The ports a model is normally reached on; a record on another port keeps it.
    static const QSet<int> &stockPorts();
    // The models of one maker, in catalogue order.
    static QList<PTZModel> rows(Maker maker);
    // One sentence on how the model is driven.
    QString detail() const;
    // Writes the model's id, vendor (or simulated vendor), profile, transport and, unless the
    // operator chose another, port into the record.
    void apply(RouterConnection &connection) const;
};
