#include "registry/RegistryFixture.h"

#include "core/ErrorReporter.h"
#include "core/Json.h"
#include "sync/ConfigDocument.h"
#include "sync/service/ConfigTransfer.h"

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

// Every form the destination reader takes as a server address loses its password on the way out
// and on the way in, through a file or from a peer.
TEST_F(ConfigTransferTest, NoServerAddressCarriesAPasswordOutOrIn)
{
    const std::pair<QString, QString> forms[] = {
        {"op:s3cret@nas/media", "op@nas/media"},
        {"smb://op:s3cret word@nas/media", "smb://op@nas/media"},
        {"ftp://op:s3cret%off@nas/clips", "ftp://op@nas/clips"},
        {"davs://op:s3cret@nas/media", "davs://op@nas/media"},
        {"sftp://op:s3cret@nas/srv", "sftp://op@nas/srv"},
        {"ftps://op:s3cret@nas/in", "ftps://op@nas/in"},
        {"smb:/op:s3cret@nas/media", "smb:/op@nas/media"},
        {"//op:s3cret@nas/media", "//op@nas/media"},
        {"smb://a%2Fb:s3cret@nas/share", "smb://a%2Fb@nas/share"},
        {"ftp://op:s3cret%40x@[fd00::5]:21/in@2", "ftp://op@[fd00::5]:21/in@2"},
        // A password holding what ends a URL's server part, a Windows path, a scheme typed
        // without its slashes, and an address whose password has no end that can be read.
        {"smb://op:s3cret#1@nas/media", "smb://op@nas/media"},
        {"smb://op:s3cret/1@nas/media", "smb://op@nas/media"},
        {"smb://op:s3cret?1@nas/media", "smb://op@nas/media"},
        {"smb://op:s3cret@nas\\media\\clips@2024", "smb://op@nas\\media\\clips@2024"},
        {"smb:op:s3cret@nas/media", "smb:op@nas/media"},
        {"smb://op:s3cret/x@/media", "smb://op@/media"},
        // A stored destination with no password goes out and comes in as it was, whatever "@"
        // its path, its user or its address holds.
        {"smb://op@nas/media@2024", "smb://op@nas/media@2024"},
        {"davs://op@cloud.example.com/remote.php/dav/files/op@example.com/Footage",
         "davs://op@cloud.example.com/remote.php/dav/files/op@example.com/Footage"},
        {"smb://[fd00::5]/media@home", "smb://[fd00::5]/media@home"},
        {"smb://op%40home@nas/x", "smb://op%40home@nas/x"},
    };
    const qsizetype count = std::size(forms);
    QList<RouterConnection> devices;
    for (const auto &[typed, kept] : forms) {
        RouterConnection offload = router();
        offload.transferServerURL = typed;
        devices.append(offload);
    }
    const ConfigArchive exported = ConfigTransfer::buildArchive(open(devices));
    ASSERT_EQ(exported.routers.size(), count);
    for (qsizetype i = 0; i < count; ++i)
        EXPECT_EQ(exported.routers[i].transferServerURL, forms[i].second);
    EXPECT_FALSE(ConfigDocument{exported}.bytes().contains("s3cret"));
    EXPECT_FALSE(exported.peerBytes().contains("s3cret"));

    ConfigArchive written;
    written.exportedAt = clock.now();
    written.routers = devices;
    const auto file = ConfigTransfer::readFile(
        write(QStringLiteral("shared.vantrelconfig"), ConfigDocument{written}.bytes()));
    const auto peer = ConfigArchive::fromPeerBytes(written.peerBytes());
    ASSERT_TRUE(file && peer);
    for (qsizetype i = 0; i < count; ++i) {
        EXPECT_EQ(file->routers[i].transferServerURL, forms[i].second);
        EXPECT_EQ(peer->routers[i].transferServerURL, forms[i].second);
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
