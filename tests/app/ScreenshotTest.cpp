/*
 * Renders the application's windows and sheets offscreen-style with `grab()` and writes them as
 * PNGs, so that their look can be compared by eye. Most cases fail just when a window does not
 * reach the wanted state or its picture cannot be written; the settings case also checks the texts
 * for squeezing. Network phases are produced by a small local HTTP server, and delays by the
 * fixture's clock. Events are processed between a change and its picture, so that pending layout
 * and paint work is done before the shot.
 */
#include "AppFixture.h"
#include "TextRoomCheck.h"

#include "app/AboutWindow.h"
#include "app/LiveFeedChecker.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/UsageConsentPresenter.h"
#include "app/VantrelApp.h"
#include "registry/ConnectionStore.h"
#include "routelog/ActivityLog.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ThemeManager.h"
#include "ui/sheets/ActivityLogModel.h"
#include "ui/sheets/ActivityLogSheet.h"

#include <QDialog>
#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
void save(QWidget &widget, const QString &name)
{
    // `mkpath` also succeeds when the folder already exists, so each picture can call it without
    // caring which test ran first.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/app-%1.png").arg(name);
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

// Serves one feed naming `version` to whoever asks.
class FeedServer : public QTcpServer {
public:
    explicit FeedServer(const QByteArray &version)
    {
        // Port 0 lets the system choose a free port, so two servers can live side by side; `url()`
        // has to ask for `serverPort()` after this call.
        listen(QHostAddress::LocalHost, 0);
        const QByteArray body =
            "<rss xmlns:sparkle=\"https://vantrel.app/xml-namespaces/appcast\"><channel><item>"
            "<pubDate>Fri, 14 Nov 2025 10:12:00 +0000</pubDate><sparkle:shortVersionString>" +
            version + "</sparkle:shortVersionString></item></channel></rss>";
        // `body` is captured by value, since the connection arrives long after the constructor has
        // returned.
        connect(this, &QTcpServer::newConnection, this, [this, body] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // The socket closes after the bytes still queued by `write` have gone out, so the
                // reply is not cut short.
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(serverPort())); }
};

class ScreenshotTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The look of the running application: its fonts, style and palette.
        DesignFonts::load();
        ThemeManager::shared().install();
    }
};
} // namespace

TEST_F(ScreenshotTest, MainWindowAndConsentSheet)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    MainWindow *window = app.newWindow();
    window->resize(1180, 760);
    window->show();
    QTest::qWait(0);
    save(*window, QStringLiteral("main-window"));
    // The clock is advanced by hand, so the sheet's delay costs no real time. The assertion guards
    // the dialog that is dereferenced next.
    clock.advance(UsageConsentPresenter::settleMs);
    ASSERT_TRUE(window->consent().sheet().isPresented());
    save(*window->consent().sheet().dialog(), QStringLiteral("consent-sheet"));
}

TEST_F(ScreenshotTest, EverySettingsSection)
{
    ConnectionStore store(storeFolder());
    FakeUpdater updater;
    SettingsWindow window(store, &updater);
    window.show();
    for (SettingsSection section : window.sections()) {
        window.select(section);
        QTest::qWait(0);
        save(window, QStringLiteral("settings-") + SettingsSections::rawValue(section));
        SCOPED_TRACE(SettingsSections::rawValue(section).toStdString());
        expectNoTextSqueezedAway(&window);
    }
}

TEST_F(ScreenshotTest, AboutInEachPhase)
{
    {
        // Grabbed with no turn of the event loop after construction, so no network result can have
        // been handled and the window still shows its first phase.
        AboutWindow checking({}, new LiveFeedChecker(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
        save(checking, QStringLiteral("about-checking"));
    }
    struct Case {
        const char *name;
        QUrl url;
    };
    FeedServer newer("99.0");
    FeedServer same(AboutWindow::installedVersion().toUtf8());
    for (const Case &c : {Case{"about-unavailable", QUrl(QStringLiteral("http://127.0.0.1:1/appcast.xml"))},
                          Case{"about-newer", newer.url()}, Case{"about-same", same.url()}}) {
        auto *feed = new LiveFeedChecker(c.url);
        AboutWindow about([] {}, feed);
        // The spy is attached before `show()`, and the count is read before waiting: a check that
        // finished early would otherwise be missed, and `wait` would spend its 5 seconds on a
        // second signal.
        QSignalSpy done(feed, &LiveFeedChecker::finished);
        about.show();
        ASSERT_TRUE(done.count() == 1 || done.wait(5000));
        QTest::qWait(0);
        save(about, QString::fromLatin1(c.name));
    }
}

TEST_F(ScreenshotTest, ActivitySheet)
{
    QTemporaryDir logFolder;
    ActivityLog log(logFolder.filePath(QStringLiteral("activity.jsonl")), false);
    log.note(ActivityLogEntry::Kind::erase, QStringLiteral("Deck B"), QStringLiteral("10.0.0.3"), {},
             std::nullopt, QStringLiteral("Erased the card in slot 1."),
             QStringLiteral("200 ok\nformat: ready"));
    log.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), QStringLiteral("10.0.0.2"),
             QStringLiteral("/Volumes/Media/Clip0004.mov"), ActivityLogEntry::Phase::streaming,
             QStringLiteral("The clip did not land: the server stopped answering."),
             QStringLiteral("550 Transfer aborted"));
    ActivityLogSheet sheet(log);
    // The sheet starts on failures, so row 0 is the failed clip and not the erase; opening it puts
    // the server's answer into the picture.
    sheet.model().toggleDetail(sheet.model().index(0));
    sheet.resize(660, 420);
    sheet.show();
    QTest::qWait(0);
    save(sheet, QStringLiteral("activity-sheet"));
}
