/*
 * Gives each editor test its own fake services and a connection store kept in a temporary folder.
 * SetUp installs the fakes process-wide before the store is built, and TearDown destroys the store
 * before taking them away, so the store lives only while they are installed. Tests make a record
 * with device or store one with saved, then get a started model from newEditor or editorOf. All of
 * these work on the one store, whose device list and groups share one undo manager.
 */
#pragma once

#include "core/Clock.h"
#include "core/UndoManager.h"
#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "support/FakeBonjour.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"
#include "ui/design/SymbolIcon.h"
#include "ui/editor/RouterEditorModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A registry in a private store folder that starts empty, on fake time, with an in-memory
// keyring, an undo manager and in-process service discovery.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SymbolIcon::installTheme();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Bonjour::install(&bonjour);
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        // A failure here returns from SetUp with the store still null, and the test body is then
        // skipped.
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
        store->setUndoManager(&undo);
        store->groups().setUndoManager(&undo);
    }

    void TearDown() override
    {
        // The store goes first, while its services are still installed. The pointers are cleared
        // next, because the fakes are members and die with the fixture.
        store.reset();
        Bonjour::install(nullptr);
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    static RouterConnection device(const QString &name, RouterVendor vendor, const QString &host = {},
                                   int port = 9990)
    {
        RouterConnection entry;
        entry.name = name;
        entry.vendor = vendor;
        entry.host = host;
        entry.port = port;
        return entry;
    }

    // Returns the store's last entry, not the local one, so the caller holds the record as stored.
    // This relies on add appending.
    RouterConnection saved(const QString &name, RouterVendor vendor, const QString &host = {},
                           int port = 9990)
    {
        const RouterConnection entry = device(name, vendor, host, port);
        store->add(entry);
        return store->connections().last();
    }

    // An editor model for a new device of the type, started as the form starts it.
    std::unique_ptr<RouterEditorModel> newEditor(RouterVendor vendor)
    {
        std::unique_ptr<RouterEditorModel> model(
            RouterEditorModel::forTarget(*store, EditorTarget{EditorTarget::New{vendor}}, nullptr));
        model->startUp();
        return model;
    }

    std::unique_ptr<RouterEditorModel> editorOf(const RouterConnection &record)
    {
        std::unique_ptr<RouterEditorModel> model(
            RouterEditorModel::forTarget(*store, EditorTarget{EditorTarget::Existing{record}}, nullptr));
        model->startUp();
        return model;
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    FakeBonjour bonjour;
    UndoManager undo;
    std::unique_ptr<ConnectionStore> store;
};
