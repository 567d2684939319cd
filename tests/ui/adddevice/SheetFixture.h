/*
 * Gives the add-sheet tests a shown sheet, announcements to feed it and sockets that accept its
 * connections. A test usually calls answering() to tie a service name to a real port, then
 * announce() with results from announcement(), and takes the device to add from listed(). A name
 * without answering() stays listed but cannot be reached.
 */
#pragma once

#include "AddFixture.h"
#include "registry/RouterDiscovery.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceSheet.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

// An add sheet shown over the fixture's registry, with announced devices published through the
// in-process discovery and answering on loopback listeners.
class SheetFixture : public AddFixture {
protected:
    // The base comes first because the sheet is built on its store.
    void SetUp() override
    {
        AddFixture::SetUp();
        sheet = std::make_unique<AddDeviceSheet>(*store);
        sheet->show();
    }

    // Undone in reverse: the sheet goes before the listeners it may be connecting to and before
    // the store.
    void TearDown() override
    {
        sheet.reset();
        listeners.clear();
        AddFixture::TearDown();
    }

    static BonjourResult announcement(const QString &name,
                                      const QString &type = QStringLiteral("_videohub._tcp"),
                                      const QString &uniqueID = {})
    {
        QMap<QString, QString> txt{{QStringLiteral("class"), QStringLiteral("Videohub")}};
        if (type == QStringLiteral("_hyperdeck_ctrl._tcp"))
            txt = {{QStringLiteral("class"), QStringLiteral("HyperDeck")}};
        // Without an id the key is left out altogether, rather than sent with an empty value.
        if (!uniqueID.isEmpty())
            txt.insert(QStringLiteral("unique id"), uniqueID);
        return {{name, type, QStringLiteral("local.")}, txt};
    }

    // Publishes the whole result set of one service type.
    void announce(const QList<BonjourResult> &results, const QString &type = QStringLiteral("_videohub._tcp"))
    {
        // Needs a sheet that is browsing for this type, as the results go to the first browser
        // opened for it.
        bonjour.browsers(type).value(0)->publish(results);
    }

    // A loopback listener the named service resolves to (127.0.0.x keeps hosts apart).
    ConnectionEndpoint::HostPort answering(const QString &name,
                                           const QString &address = QStringLiteral("127.0.0.1"))
    {
        // The system picks a free port. The server is kept in listeners, since destroying it would
        // close the port.
        auto server = std::make_unique<QTcpServer>();
        EXPECT_TRUE(server->listen(QHostAddress(address), 0));
        const ConnectionEndpoint::HostPort at{address, server->serverPort()};
        bonjour.setAddress(name, IpVersion::v4, at);
        listeners.push_back(std::move(server));
        return at;
    }

    RouterDiscovery::Device listed(const QString &name) const
    {
        for (const RouterDiscovery::Device &device : sheet->discovery().devices()) {
            if (device.serviceName == name)
                return device;
        }
        // Fails the test but still returns an empty device, so the caller runs on.
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }

    bool onReceipt() const { return sheet->path() == QList<AddStage>{AddStages::Receipt{}}; }

    std::unique_ptr<AddDeviceSheet> sheet;
    std::vector<std::unique_ptr<QTcpServer>> listeners;
};
