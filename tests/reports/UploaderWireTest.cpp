// The uploader as the report service sees it: a multipart body read back part by part, and a
// TLS endpoint whose certificate nobody vouches for.
#include "core/HttpRequest.h"
#include "reports/HttpPeer.h"
#include "reports/ReportUploader.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ReadPart {
    QByteArray disposition;
    QByteArray type;
    QByteArray data;
};

// What a form reader on the service side makes of the body: the parts between the boundary lines.
QList<ReadPart> readMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<ReadPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break;
        at += 2; // CRLF
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), headEnd);
        if (headEnd < 0 || next < 0)
            return {};
        ReadPart part;
        for (const QByteArray &line : body.mid(at, headEnd - at).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("Content-Disposition: "))
                part.disposition = trimmed.mid(21);
            if (trimmed.startsWith("Content-Type: "))
                part.type = trimmed.mid(14);
        }
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        at = next + 2;
    }
    return parts;
}

} // namespace

TEST(UploaderWire, MultipartReadsBackPartByPart)
{
    HttpPeer peer;
    QByteArray picture(70'000, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7 % 256);
    picture.insert(1000, "\r\n--VANTREL-not-the-boundary\r\n");
    const QList<UploadPart> parts{
        {QStringLiteral("file1"), QStringLiteral("window.png"), QStringLiteral("image/png"), picture},
        {QStringLiteral("file2"), QStringLiteral("notes \"day 2\".txt"), QStringLiteral("text/plain"),
         "line one\r\nline two"}};
    const QString boundary = ReportUploader::newBoundary();
    const QByteArray report = R"({"schema":1,"type":"bug"})";
    const ReportUploader::Outcome outcome =
        TestSupport::run(ReportUploader::send(ReportUploader::multipartRequest(
            peer.endpoint(), boundary, ReportUploader::multipart(boundary, report, parts))));
    EXPECT_TRUE(std::holds_alternative<ReportUploader::Accepted>(outcome));
    ASSERT_EQ(peer.received.size(), 1);
    const HttpPeer::Request &request = peer.received.first();
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary="));
    const QList<ReadPart> read = readMultipart(request.body, contentType.mid(30));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].disposition, "form-data; name=\"report\"");
    EXPECT_EQ(read[0].type, "application/json; charset=utf-8");
    EXPECT_EQ(read[0].data, report);
    EXPECT_EQ(read[1].disposition, "form-data; name=\"file1\"; filename=\"window.png\"");
    EXPECT_EQ(read[1].type, "image/png");
    EXPECT_EQ(read[1].data, picture);
    EXPECT_EQ(read[2].disposition, "form-data; name=\"file2\"; filename=\"notes 'day 2'.txt\"");
    EXPECT_EQ(read[2].data, "line one\r\nline two");
}

TEST(UploaderWire, AnUntrustedCertificateSendsNothing)
{
    QTemporaryDir folder;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), folder.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), folder.filePath(QStringLiteral("cert.pem"))});
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a certificate";
    QFile keyFile(folder.filePath(QStringLiteral("key.pem")));
    QFile certFile(folder.filePath(QStringLiteral("cert.pem")));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    configuration.setLocalCertificate(QSslCertificate(certFile.readAll()));
    QSslServer server;
    server.setSslConfiguration(configuration);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    int encrypted = 0;
    QByteArray readByServer;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto *ssl = qobject_cast<QSslSocket *>(socket);
            QObject::connect(ssl, &QSslSocket::encrypted, &server, [&encrypted] { ++encrypted; });
            QObject::connect(ssl, &QSslSocket::readyRead, &server,
                             [&readByServer, ssl] { readByServer += ssl->readAll(); });
        }
    });
    const QUrl endpoint(QStringLiteral("https://127.0.0.1:%1/api/report.php").arg(server.serverPort()));
    const ReportUploader::Outcome outcome =
        TestSupport::run(ReportUploader::sendCrash(R"({"secret":1})", endpoint));
    ASSERT_TRUE(std::holds_alternative<ReportUploader::Retry>(outcome));
    EXPECT_EQ(std::get<ReportUploader::Retry>(outcome).reason,
              QStringLiteral("this network intercepts secure connections"));
    EXPECT_EQ(encrypted, 0);
    EXPECT_TRUE(readByServer.isEmpty());
}
