#pragma once

#include "core/Clock.h"
#include "core/UndoManager.h"
#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "support/FakeBonjour.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// A registry in a private store folder that starts empty, on fake time, with an in-memory
// keyring, an undo manager and in-process service discovery.
class AddFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Before any view caches a symbol or measures a text. The application's style too, which
        // tells the rings whether the operator is working the window by keys.
        DesignFonts::load();
        SymbolIcon::installTheme();
        ThemeManager::shared().install();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Bonjour::install(&bonjour);
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
        store->setUndoManager(&undo);
    }

    void TearDown() override
    {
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

    RouterConnection saved(const QString &name, RouterVendor vendor, const QString &host = {},
                           int port = 9990)
    {
        const RouterConnection entry = device(name, vendor, host, port);
        store->add(entry);
        return entry;
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    FakeBonjour bonjour;
    UndoManager undo;
    std::unique_ptr<ConnectionStore> store;
};
