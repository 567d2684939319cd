#pragma once

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/UndoManager.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

// A registry in a private store folder, on fake time, with an in-memory keyring and an undo
// manager. The list starts as three devices: a router, a deck and a simulator.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        SecretStore::install(&secrets);
        setAutoConnect(true);
    }

    void TearDown() override
    {
        registry.reset();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    static void setAutoConnect(bool on)
    {
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), on);
    }

    static RouterConnection router()
    {
        RouterConnection entry;
        entry.name = QStringLiteral("Studio Router");
        entry.vendor = RouterVendor::blackmagicVideohub;
        entry.host = QStringLiteral("10.0.0.1");
        entry.port = 9990;
        return entry;
    }

    static RouterConnection deck()
    {
        RouterConnection entry;
        entry.name = QStringLiteral("Deck A");
        entry.vendor = RouterVendor::blackmagicHyperDeck;
        entry.host = QStringLiteral("10.0.0.2");
        entry.port = 9993;
        entry.deckID = 1;
        return entry;
    }

    static RouterConnection simulator()
    {
        RouterConnection entry;
        entry.name = QStringLiteral("Practice");
        entry.vendor = RouterVendor::simulator;
        entry.host.clear();
        entry.port = 0;
        return entry;
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    QByteArray bytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void put(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writeList(const QList<RouterConnection> &list) const
    {
        QJsonArray array;
        for (const RouterConnection &entry : list)
            array.append(entry.toJson());
        put(QStringLiteral("connections.json"), QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    // The list file as the next start would read it.
    QList<RouterConnection> savedList() const
    {
        return ConnectionStore::load(path(QStringLiteral("connections.json")))
            .value_or(QList<RouterConnection>{});
    }

    ConnectionStore &open(const QList<RouterConnection> &list)
    {
        writeList(list);
        return open();
    }

    ConnectionStore &open()
    {
        registry = std::make_unique<ConnectionStore>(folder.path());
        registry->setUndoManager(&undo);
        return *registry;
    }

    ConnectionStore &openThree()
    {
        three = {router(), deck(), simulator()};
        return open(three);
    }

    QList<QString> names() const
    {
        QList<QString> found;
        for (const RouterConnection &entry : registry->connections())
            found.append(entry.name);
        return found;
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    UndoManager undo;
    QList<RouterConnection> three;
    std::unique_ptr<ConnectionStore> registry;
};
