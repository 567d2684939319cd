#include "RegistryFixture.h"

#include "core/ErrorReporter.h"
#include "core/ServerPassword.h"
#include "core/TransferSecrets.h"
#include "support/ServerAddressCases.h"

#include <QJsonObject>

#include <algorithm>

namespace {

constexpr auto offloadVault = TransferSecrets::Vault::hyperDeckTransport;

RouterConnection oldOffload(const QString &name)
{
    RouterConnection entry;
    entry.name = name;
    entry.vendor = RouterVendor::hyperDeckTransport;
    entry.host.clear();
    return entry;
}

bool passwordLiftLedgered()
{
    const QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(200);
    return std::any_of(rows.cbegin(), rows.cend(), [](const ErrorReporter::LedgerRow &row) {
        return row.code == QStringLiteral("password.lift") &&
            row.operation == QStringLiteral("load.connections");
    });
}

// The list's file without the entries' ids: a random id may hold any run of hex digits, a
// password's digits among them.
QByteArray withoutIds(const QByteArray &file)
{
    QJsonArray entries = QJsonDocument::fromJson(file).array();
    for (QJsonValueRef entry : entries) {
        QJsonObject object = entry.toObject();
        object.remove(QStringLiteral("id"));
        entry = object;
    }
    return QJsonDocument(entries).toJson();
}

} // namespace

// A list written by a build that kept the password typed into a destination address in the file.
class StoredPasswordsTest : public RegistryFixture {
protected:
    // Writes the entries with their addresses exactly as given, as that build wrote them.
    void writeOldList(const QList<RouterConnection> &entries, const QStringList &addresses) const
    {
        QJsonArray array;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject object = entries[i].toJson();
            object.insert(QStringLiteral("transferServerURL"), addresses[i]);
            array.append(object);
        }
        put(QStringLiteral("connections.json"), QJsonDocument(array).toJson());
    }

    QStringList savedAddresses() const
    {
        QStringList addresses;
        for (const QJsonValue &entry :
             QJsonDocument::fromJson(bytes(QStringLiteral("connections.json"))).array())
            addresses.append(entry.toObject().value(QStringLiteral("transferServerURL")).toString());
        return addresses;
    }
};

// Every address form as an old list held it: on load its password moves to the keyring and the
// file is written again with what is kept of it; one that can no longer be read one way keeps
// none of what may be its password and says why, as it would if typed now.
TEST_F(StoredPasswordsTest, AnOldListIsWrittenAgainWithoutAnyPassword)
{
    QList<RouterConnection> entries;
    QStringList typed;
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        entries.append(oldOffload(QStringLiteral("Offload %1").arg(entries.size() + 1)));
        typed.append(c.typed);
    }
    writeOldList(entries, typed);
    ConnectionStore &store = open();

    const QStringList saved = savedAddresses();
    ASSERT_EQ(saved.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ServerAddressCases::Case &c = ServerAddressCases::all()[size_t(i)];
        EXPECT_EQ(saved[i], c.kept) << qPrintable(c.typed);
        EXPECT_EQ(store.connections()[i].transferServerURL, c.kept) << qPrintable(c.typed);
        EXPECT_EQ(TransferSecrets::password(entries[i].id, offloadVault), c.password.value_or(QString()))
            << qPrintable(c.typed);
        EXPECT_EQ(ServerPassword::refusal(saved[i]), ServerPassword::refusal(c.typed)) << qPrintable(c.typed);
    }
}

// The two addresses an old list was seen to keep, beside one whose device already has a password
// in the keyring: that one is what the offload used, and it stays.
TEST_F(StoredPasswordsTest, AKeyringPasswordIsKeptAndTheAddressOnesLeaveTheFile)
{
    const QList<RouterConnection> entries{oldOffload(QStringLiteral("Offload A")),
                                          oldOffload(QStringLiteral("Offload B")),
                                          oldOffload(QStringLiteral("Offload C"))};
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("InKeyring"), entries[2].id, offloadVault));
    writeOldList(entries,
                 {QStringLiteral("smb://op:S3cretOld@10.97.1.30/media"),
                  QStringLiteral("ftp://op:2024/Old@10.97.1.31/clips"),
                  QStringLiteral("smb://op:Unused9@10.97.1.32/media")});
    open();

    const QByteArray file = withoutIds(bytes(QStringLiteral("connections.json")));
    for (const char *gone : {"S3cretOld", "2024", "Old@", "Unused9"})
        EXPECT_FALSE(file.contains(gone)) << gone;
    EXPECT_EQ(savedAddresses(),
              QStringList({QStringLiteral("smb://op@10.97.1.30/media"),
                           QStringLiteral("ftp://op:0/x@10.97.1.31/clips"),
                           QStringLiteral("smb://op@10.97.1.32/media")}));
    EXPECT_EQ(TransferSecrets::password(entries[0].id, offloadVault), QStringLiteral("S3cretOld"));
    EXPECT_EQ(TransferSecrets::password(entries[1].id, offloadVault), QString());
    EXPECT_EQ(TransferSecrets::password(entries[2].id, offloadVault), QStringLiteral("InKeyring"));
}

// Without a keyring the password is not kept in the clear either, and the ledger says so.
TEST_F(StoredPasswordsTest, WithoutAKeyringThePasswordLeavesTheFileAndTheLedgerSaysSo)
{
    const RouterConnection entry = oldOffload(QStringLiteral("Offload A"));
    writeOldList({entry}, {QStringLiteral("smb://op:S3cretOld@10.97.1.30/media")});
    secrets.setAvailable(false);
    open();
    EXPECT_FALSE(bytes(QStringLiteral("connections.json")).contains("S3cretOld"));
    EXPECT_TRUE(passwordLiftLedgered());
}

// What a newer build wrote, a key this one does not know and a value written out that this one
// takes for its default, survives the start-up rewrite that lifts a password, and stays with
// the entry once it is edited here; what was edited is written as edited.
TEST_F(StoredPasswordsTest, WhatANewerBuildWroteSurvivesTheRewrite)
{
    const RouterConnection entry = oldOffload(QStringLiteral("Offload A"));
    writeOldList({entry}, {QStringLiteral("smb://op:S3cretOld@10.97.1.30/media")});
    QJsonArray list = QJsonDocument::fromJson(bytes(QStringLiteral("connections.json"))).array();
    QJsonObject newer = list[0].toObject();
    const QJsonObject future{{QStringLiteral("mode"), QStringLiteral("mirror")}};
    newer.insert(QStringLiteral("futureOffloadRule"), future);
    newer.insert(QStringLiteral("simulates"), QString());
    list[0] = newer;
    put(QStringLiteral("connections.json"), QJsonDocument(list).toJson());

    ConnectionStore &store = open();
    const auto saved = [&] {
        return QJsonDocument::fromJson(bytes(QStringLiteral("connections.json"))).array().at(0).toObject();
    };
    EXPECT_EQ(saved().value(QStringLiteral("transferServerURL")).toString(),
              QStringLiteral("smb://op@10.97.1.30/media"));
    EXPECT_EQ(saved().value(QStringLiteral("futureOffloadRule")).toObject(), future);
    EXPECT_EQ(saved().value(QStringLiteral("simulates")), QJsonValue(QString()));

    RouterConnection edited = store.connections().at(0);
    edited.name = QStringLiteral("Offload Renamed");
    store.update(edited);
    EXPECT_EQ(saved().value(QStringLiteral("name")).toString(), QStringLiteral("Offload Renamed"));
    EXPECT_EQ(saved().value(QStringLiteral("futureOffloadRule")).toObject(), future);
}
