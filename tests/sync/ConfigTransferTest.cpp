#include "registry/RegistryFixture.h"

#include "core/ErrorReporter.h"
#include "core/Json.h"
#include "support/ServerAddressCases.h"
#include "sync/ConfigDocument.h"
#include "sync/service/ConfigTransfer.h"

#include <QJsonArray>
#include <QJsonDocument>

class ConfigTransferTest : public RegistryFixture {
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        put(name, content);
        return path(name);
    }
};

TEST_F(ConfigTransferTest, ExportLeavesOutSimulatorsCaptureProxyAndPasswordsButKeepsTheirStores)
{
    RouterConnection videohub = router();
    PanelProxySettings proxy;
    proxy.enabled = true;
    videohub.panelProxy = proxy;
    videohub.transferServerURL = QStringLiteral("ftp://ops:secret@10.0.0.9/clips");
    RouterConnection capture = router();
    capture.vendor = RouterVendor::blackmagicCapture;
    RouterConnection practice = simulator();
    ConnectionStore &store = open({videohub, practice, capture});
    SubPanel panel;
    panel.id = QUuid::createUuid();
    store.panelStore().panels().insert(Json::uuidText(practice.id), {panel});

    const ConfigArchive archive = ConfigTransfer::buildArchive(store);
    ASSERT_EQ(archive.routers.size(), 1);
    EXPECT_EQ(archive.routers[0].id, videohub.id);
    EXPECT_FALSE(archive.routers[0].panelProxy);
    EXPECT_EQ(archive.routers[0].transferServerURL, "ftp://ops@10.0.0.9/clips");
    EXPECT_FALSE(ConfigDocument{archive}.bytes().contains("secret"));
    EXPECT_FALSE(archive.peerBytes().contains("secret"));
    EXPECT_TRUE(archive.panels.contains(Json::uuidText(practice.id)));
    EXPECT_FALSE(archive.groups);
    EXPECT_EQ(archive.formatVersion, 1);
    EXPECT_EQ(archive.exportedAt, clock.now());
}

// Every server address loses its password on the way out, in a file and in a nearby copy's
// answer, and on the way in, through a file or from a peer; the rest of it is what was typed.
TEST_F(ConfigTransferTest, NoServerAddressCarriesAPasswordOutOrIn)
{
    const std::vector<ServerAddressCases::Case> &cases = ServerAddressCases::all();
    const qsizetype count = qsizetype(cases.size());
    QList<RouterConnection> devices;
    for (const ServerAddressCases::Case &c : cases) {
        RouterConnection offload = router();
        offload.transferServerURL = c.typed;
        devices.append(offload);
    }
    // The addresses as the bytes themselves carry them, before any reader lifts them again.
    const auto written = [&](const QByteArray &bytes) {
        QStringList addresses;
        for (const QJsonValue &one : QJsonDocument::fromJson(bytes).object().value("routers").toArray())
            addresses.append(one.toObject().value("transferServerURL").toString());
        return addresses;
    };
    const ConfigArchive exported = ConfigTransfer::buildArchive(open(devices));
    ASSERT_EQ(exported.routers.size(), count);
    const QStringList inFile = written(ConfigDocument{exported}.bytes());
    const QStringList inAnswer = written(exported.peerBytes());
    ASSERT_EQ(inFile.size(), count);
    ASSERT_EQ(inAnswer.size(), count);
    for (qsizetype i = 0; i < count; ++i) {
        EXPECT_EQ(inFile[i], cases[i].kept) << qPrintable(cases[i].typed);
        EXPECT_EQ(inAnswer[i], cases[i].kept) << qPrintable(cases[i].typed);
    }

    ConfigArchive elsewhere;
    elsewhere.exportedAt = clock.now();
    elsewhere.routers = devices;
    const auto file = ConfigTransfer::readFile(
        write(QStringLiteral("shared.vantrelconfig"), ConfigDocument{elsewhere}.bytes()));
    const auto peer = ConfigArchive::fromPeerBytes(elsewhere.peerBytes());
    ASSERT_TRUE(file && peer);
    for (qsizetype i = 0; i < count; ++i) {
        EXPECT_EQ(file->routers[i].transferServerURL, cases[i].kept) << qPrintable(cases[i].typed);
        EXPECT_EQ(peer->routers[i].transferServerURL, cases[i].kept) << qPrintable(cases[i].typed);
    }
}

TEST_F(ConfigTransferTest, ReadingRefusesWhatIsNotAnArchiveNewerVersionsAndTooLargeFiles)
{
    const QString unreadable =
        QStringLiteral("Couldn't read that file — it doesn't look like a Vantrel configuration.");
    const QString newer =
        QStringLiteral("That file was written by a newer version of Vantrel. Update, then import it.");
    ConfigArchive archive;
    archive.exportedAt = clock.now();
    QJsonObject noActive = archive.toJson(ConfigArchive::Dates::text);
    noActive.remove(QStringLiteral("activePanels"));
    const auto withVersion = [&](int version) {
        ConfigArchive copy = archive;
        copy.formatVersion = version;
        return ConfigDocument{copy}.bytes();
    };
    const QString tooLarge =
        QStringLiteral("That file is larger than 16 MB, too large to be a Vantrel configuration.");
    // An archive padded with blanks to the limit is still read; one byte more is refused unread.
    const auto padded = [&](qsizetype size) {
        QByteArray bytes = withVersion(1);
        bytes.append(QByteArray(size - bytes.size(), ' '));
        return bytes;
    };
    const std::vector<std::pair<QByteArray, std::optional<QString>>> cases{
        {padded(16 * 1024 * 1024), std::nullopt},
        {padded(16 * 1024 * 1024 + 1), tooLarge},
        {withVersion(0), std::nullopt},
        {withVersion(1), std::nullopt},
        {withVersion(2), newer},
        {"{\"hello\": 1}", unreadable},
        {QJsonDocument(noActive).toJson(), unreadable},
        {"not json", unreadable},
    };
    for (const auto &[bytes, refusal] : cases) {
        const auto read = ConfigTransfer::readFile(write(QStringLiteral("in.vantrelconfig"), bytes));
        EXPECT_EQ(read ? std::nullopt : std::optional(read.error().message), refusal)
            << bytes.left(80).constData();
    }
    EXPECT_FALSE(ConfigTransfer::readFile(path(QStringLiteral("missing"))));
}

TEST_F(ConfigTransferTest, WritingIsAtomicAndReadsBack)
{
    ConfigArchive archive;
    archive.exportedAt = clock.now();
    const QString target = path(QStringLiteral("out.vantrelconfig"));
    ASSERT_TRUE(ConfigTransfer::writeFile(archive, target));
    EXPECT_EQ(ConfigTransfer::readFile(target), archive);

    const auto failed =
        ConfigTransfer::writeFile(archive, path(QStringLiteral("no/such/folder/out.vantrelconfig")));
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().message.isEmpty());
}

TEST_F(ConfigTransferTest, AReportedFailureLeavesItsLedgerRow)
{
    ConfigTransfer::recordFailure(QStringLiteral("Import failed"), QStringLiteral("Bad file."));
    ConfigTransfer::recordFailure(QStringLiteral("Export failed"), QStringLiteral("Disk full."));
    const QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(10);
    const auto has = [&](const char *code, const char *operation) {
        return std::any_of(rows.begin(), rows.end(), [&](const ErrorReporter::LedgerRow &row) {
            return row.category == "config" && row.code == code && row.operation == operation;
        });
    };
    EXPECT_TRUE(has("import.failed", "import"));
    EXPECT_TRUE(has("export.failed", "export"));
}
