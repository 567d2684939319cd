#include "AppFixture.h"

#include "app/AboutWindow.h"
#include "app/AppcastLatestItem.h"
#include "app/AppcastUpdater.h"
#include "app/ForegroundUpdateCheck.h"
#include "app/LiveFeedChecker.h"
#include "app/PrivacyPane.h"
#include "app/UpdateReport.h"
#include "app/UpdatesPane.h"
#include "app/VersionOrder.h"
#include "diagnostics/CrashReporter.h"
#include "reports/AppIdentity.h"
#include "support/HostileHttpPeer.h"
#include "ui/design/Spinner.h"
#include "ui/design/ThemeManager.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://vantrel.app/xml-namespaces/appcast\">\n"
           "<channel><title>Vantrel</title><pubDate>Mon, 01 Jan 2024 00:00:00 +0000</pubDate>\n" +
        items + "</channel></rss>\n";
}

const QByteArray firstItem = "<item><title>1.4</title><pubDate>Fri, 14 Nov 2025 10:12:00 +0100</pubDate>"
                             "<sparkle:version>212</sparkle:version>"
                             "<sparkle:shortVersionString>\n  1.4  \n</sparkle:shortVersionString></item>\n";
} // namespace

TEST(AppcastFeed, TheFirstItemDecides)
{
    using Item = AppcastLatestItem::Item;
    const QDateTime date(QDate(2025, 11, 14), QTime(9, 12), Qt::UTC);
    const QByteArray later = "<item><sparkle:shortVersionString>9.9</sparkle:shortVersionString></item>";
    struct Case {
        const char *what;
        QByteArray bytes;
        std::optional<Item> expected;
    } cases[] = {
        {"trimmed, with build and date", feed(firstItem + later), Item{"1.4", "212", date}},
        {"first item without a short version",
         feed("<item><sparkle:version>3</sparkle:version></item>" + later), std::nullopt},
        {"empty short version",
         feed("<item><sparkle:shortVersionString> </sparkle:shortVersionString></item>" + later),
         std::nullopt},
        {"bad date",
         feed("<item><pubDate>14/11/2025</pubDate><sparkle:shortVersionString>2.0</"
              "sparkle:shortVersionString></item>"),
         Item{"2.0", "", std::nullopt}},
        {"broken after the version",
         "<rss><channel><item><sparkle:shortVersionString>3.1</sparkle:shortVersionString><oops",
         Item{"3.1", "", std::nullopt}},
        {"not a feed", "<html><body>Hello</body></html>", std::nullopt},
        {"empty", "", std::nullopt},
        {"a version as long as a version may be",
         feed("<item><sparkle:shortVersionString>" + QByteArray(AppcastLatestItem::textLimit, '9') +
              "</sparkle:shortVersionString></item>"),
         Item{QString(AppcastLatestItem::textLimit, u'9'), "", std::nullopt}},
        {"a version longer than any",
         feed("<item><sparkle:shortVersionString>" + QByteArray(AppcastLatestItem::textLimit + 1, '9') +
              "</sparkle:shortVersionString></item>"),
         std::nullopt},
        {"a build longer than any",
         feed("<item><sparkle:shortVersionString>2.0</sparkle:shortVersionString><sparkle:version>" +
              QByteArray(AppcastLatestItem::textLimit + 1, '1') + "</sparkle:version></item>"),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppcastLatestItem::parse(c.bytes), c.expected);
    }
}

TEST(AppcastFeed, Rfc822Dates)
{
    EXPECT_EQ(AppcastLatestItem::rfc822(QStringLiteral("Sat, 29 Feb 2020 23:59:59 -0230")),
              QDateTime(QDate(2020, 3, 1), QTime(2, 29, 59), Qt::UTC));
    for (const char *bad :
         {"Sat, 30 Feb 2020 10:00:00 +0000", "29 Feb 2020 10:00:00 +0000", "Sat, 29 Feb 2020 10:00:00 GMT",
          "Xyz, 29 Feb 2020 10:00:00 +0000", "Sat, 29 Feb 2020 24:00:00 +0000", ""})
        EXPECT_EQ(AppcastLatestItem::rfc822(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(AppcastFeed, VersionOrder)
{
    using enum VersionOrder::Order;
    struct Case {
        const char *a;
        const char *b;
        VersionOrder::Order order;
    } cases[] = {
        {"1.9", "1.10", ascending},
        {"1.2", "1.2.0", same},
        {"01", "1", same},
        {"1..2", "1.2", same},
        {"1.0-beta", "1.0", descending},
        {"—", "2.1", descending},
        {"", "", same},
        {"+2", "2", same},
        {"-1", "0", ascending},
        {"1.0a", "1.0b", ascending},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VersionOrder::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order)
            << c.a << " vs " << c.b;
    }
}

TEST_F(AppFixture, ForegroundRuleOnFakeTime)
{
    FakeUpdater updater;
    ForegroundUpdateCheck rule(updater);
    rule.cameForward(); // never checked
    EXPECT_EQ(updater.backgroundChecks, 1);

    updater.last = clock.now();
    clock.advance(899'000);
    rule.cameForward();
    EXPECT_EQ(updater.backgroundChecks, 1);
    clock.advance(1000);
    rule.cameForward();
    EXPECT_EQ(updater.backgroundChecks, 2);

    updater.last = clock.now().addSecs(60); // clock set back
    rule.cameForward();
    EXPECT_EQ(updater.backgroundChecks, 3);

    updater.last = std::nullopt;
    updater.inProgress = true;
    rule.cameForward();
    updater.inProgress = false;
    updater.automatic = false;
    rule.cameForward();
    EXPECT_EQ(updater.backgroundChecks, 3);
}

namespace {
// Answers every connection with one canned HTTP answer, or never answers.
class CannedServer : public QTcpServer {
public:
    explicit CannedServer(QByteArray answer)
        : answer_(std::move(answer))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                if (!answer_.isEmpty()) {
                    socket->write(answer_);
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(serverPort())); }

private:
    QByteArray answer_;
};

QByteArray http(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status +
        "\r\nContent-Type: application/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
}

LiveFeedChecker::Phase checked(const QUrl &url, int timeoutMs = LiveFeedChecker::timeoutMs)
{
    LiveFeedChecker checker(url);
    checker.setTimeoutMs(timeoutMs);
    QSignalSpy done(&checker, &LiveFeedChecker::finished);
    checker.check();
    EXPECT_TRUE(done.count() == 1 || done.wait(15000));
    return checker.phase();
}
} // namespace

TEST(LiveFeed, EveryFailureIsUnavailable)
{
    struct Case {
        const char *what;
        QByteArray answer;
    } cases[] = {
        {"404", http("404 Not Found", "missing")},
        {"500", http("500 Internal Server Error", feed(firstItem))},
        {"304", "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"},
        {"redirect",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\nConnection: "
         "close\r\n\r\n"},
        {"a 200 that is no feed", http("200 OK", "<html>Hello</html>")},
        {"oversized", http("200 OK", feed(firstItem + QByteArray(LiveFeedChecker::maxBodyBytes, ' ')))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.answer);
        EXPECT_EQ(checked(server.url()), LiveFeedChecker::Phase::unavailable);
    }
    CannedServer silent{QByteArray()};
    EXPECT_EQ(checked(silent.url(), 300), LiveFeedChecker::Phase::unavailable);
    EXPECT_EQ(checked(QUrl(QStringLiteral("http://example.invalid/appcast.xml"))),
              LiveFeedChecker::Phase::unavailable);
}

// A feed that never ends its answer is unavailable at once, at its bound, not at the time-out.
TEST(LiveFeed, AnEndlessAnswerIsUnavailableAtItsBound)
{
    for (const auto kind :
         {HostileHttpPeer::Kind::endlessHeaders, HostileHttpPeer::Kind::endlessChunkedBody}) {
        HostileHttpPeer peer(kind);
        LiveFeedChecker checker(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(peer.port())));
        QSignalSpy done(&checker, &LiveFeedChecker::finished);
        checker.check();
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(checker.phase(), LiveFeedChecker::Phase::unavailable);
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
    }
}

// A real web server on this computer serves a feed that xmllint accepts.
TEST(LiveFeed, ReadsTheLiveBuildFromAWebServer)
{
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("appcast.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(feed(firstItem));
    file.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()}), 0);

    // The server takes a port of its own and says which: a port probed free and let go may be
    // another test's by the time the server asks for it. Its start is awaited for as long as a
    // machine running every test at once under the sanitizers may take to start a program.
    QProcess server;
    server.setWorkingDirectory(root.path());
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                  QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray said;
    const QRegularExpression serving(QStringLiteral("port (\\d+)"));
    QRegularExpressionMatch match;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += server.readAllStandardOutput();
            match = serving.match(QString::fromUtf8(said));
            return match.hasMatch();
        },
        60000))
        << said.toStdString();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(match.captured(1)));

    LiveFeedChecker checker(url);
    QSignalSpy done(&checker, &LiveFeedChecker::finished);
    checker.check();
    ASSERT_TRUE(done.wait(10000));
    server.kill();
    server.waitForFinished();
    ASSERT_EQ(checker.phase(), LiveFeedChecker::Phase::live);
    EXPECT_EQ(checker.liveBuild()->version, QStringLiteral("1.4"));
    EXPECT_EQ(checker.liveBuild()->build, QStringLiteral("212"));
}

// The updates pane shows the running version, a busy line while the feed is read, then what the
// feed offers; its update controls exist only with an updater.
TEST_F(AppFixture, UpdatesPaneTellsWhatTheFeedOffers)
{
    const QByteArray installed = AboutWindow::installedVersion().toUtf8();
    // Each line names the maker's web domain between its two ends.
    const struct {
        const char *what;
        QByteArray answer;
        QString opening;
        QString ending;
    } cases[] = {
        {"another build", http("200 OK", feed(firstItem)), "Live on ", ": 1.4."},
        {"this build",
         http("200 OK", feed(QByteArray(firstItem).replace("  1.4  ", QByteArray("  " + installed + "  ")))),
         "That's the build live on ", "."},
        {"no feed", http("404 Not Found", "missing"), "Couldn't reach ", " — live build unknown."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.answer);
        auto *feedChecker = new LiveFeedChecker(server.url());
        QSignalSpy done(feedChecker, &LiveFeedChecker::finished);
        FakeUpdater updater;
        UpdatesPane pane(&updater, feedChecker);
        pane.show();
        EXPECT_TRUE(pane.busy()->isVisible());
        EXPECT_EQ(pane.feedLine()->text(), QStringLiteral("Checking the update feed…"));
        ASSERT_TRUE(done.count() == 1 || done.wait(15000));
        EXPECT_FALSE(pane.busy()->isVisible());
        const QString line = pane.feedLine()->text();
        EXPECT_TRUE(line.startsWith(c.opening) && line.endsWith(c.ending) && !line.contains(u':' + c.ending))
            << line.toStdString();
        EXPECT_EQ(pane.feedLine()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(pane.automatic() && pane.checkButton());
    }
    UpdatesPane bare(nullptr, new LiveFeedChecker(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    EXPECT_FALSE(bare.automatic() || bare.checkButton());
    const QStringList lines = [&] {
        QStringList texts;
        for (const QLabel *label : bare.findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(lines.contains("This computer is running " + QString::fromUtf8(installed) + "."));
}

// The About window's card says how the installed build stands to the feed's first item, offers
// the update check only when the feed is ahead, and shows the feed's version as written and its
// date in the abbreviated style.
TEST_F(AppFixture, AboutCardRelatesTheInstalledBuildToTheLiveOne)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const QByteArray installed = AboutWindow::installedVersion().toUtf8();
    const auto itemOf = [](const QByteArray &version) {
        return QByteArray(firstItem).replace("  1.4  ", QByteArray("  " + version + "  "));
    };
    const struct {
        const char *what;
        QByteArray version;
        bool withAction;
        QStringList expected;
    } cases[] = {
        {"newer", "99999.0", true, {"A newer build is live.", "Check for Updates…"}},
        {"newer, no action", "99999.0", false, {"A newer build is live."}},
        {"same", installed, true, {"You're running the live build."}},
        {"older", "0.0.1", true, {"This install is ahead of the public feed."}},
        {"markup", "&lt;b&gt;99999&lt;/b&gt;", true, {"A newer build is live.", "Check for Updates…"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(http("200 OK", feed(itemOf(c.version))));
        auto *checker = new LiveFeedChecker(server.url());
        QSignalSpy done(checker, &LiveFeedChecker::finished);
        int checks = 0;
        AboutWindow about(
            c.withAction ? std::function<void()>([&checks] { ++checks; }) : std::function<void()>(), checker);
        about.show();
        ASSERT_TRUE(done.count() == 1 || done.wait(15000));
        const QStringList texts = about.cardTexts();
        EXPECT_TRUE(texts.contains(QStringLiteral("14 Nov 2025"))) << texts.join(u'|').toStdString();
        for (const QString &line : c.expected)
            EXPECT_TRUE(texts.contains(line)) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("Check for Updates…")), c.expected.size() == 2);
        // A new appearance repaints the card: its rows, and a button under the pointer, stay.
        QList<QPointer<QWidget>> shown;
        for (QWidget *part :
             about.findChild<QWidget *>(QStringLiteral("liveCard"))->findChildren<QWidget *>())
            shown.append(part);
        const AppTheme theme = ThemeManager::shared().theme();
        ThemeManager::shared().setTheme(
            ThemeManager::shared().scheme() == ColorScheme::dark ? AppTheme::light : AppTheme::dark);
        ThemeManager::shared().setTheme(theme);
        for (const QPointer<QWidget> &part : std::as_const(shown))
            EXPECT_FALSE(part.isNull()) << "the card was made again on an appearance change";
        EXPECT_EQ(about.cardTexts(), texts);
        // The card's buttons: the home page link beside it would open a browser.
        for (QPushButton *button :
             about.findChild<QWidget *>(QStringLiteral("liveCard"))->findChildren<QPushButton *>())
            button->click();
        EXPECT_EQ(checks, c.expected.size() == 2 ? 1 : 0);
        QLabel *live = nullptr;
        for (QLabel *label : about.findChildren<QLabel *>()) {
            if (label->text().startsWith(u"Live on "))
                live = label;
        }
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(live->textFormat(), Qt::PlainText);
        EXPECT_TRUE(live->text().endsWith(
            QStringLiteral(": ") + QString::fromUtf8(c.version).replace("&lt;", "<").replace("&gt;", ">")))
            << live->text().toStdString();
    }
}

// The privacy pane names the crash-report mode and follows a change made in Help & Feedback.
TEST_F(AppFixture, PrivacyPaneFollowsTheCrashReportMode)
{
    CrashReporter &crashes = CrashReporter::shared();
    crashes.setMode(CrashReportingMode::ask);
    PrivacyPane pane(Analytics::shared(), crashes);
    const QString tail = QStringLiteral(
        ". Change it in Help & Feedback. Bug reports you write are only ever sent when you press Send.");
    EXPECT_EQ(pane.crashLine()->text(), "Crash reports: ask each time" + tail);
    crashes.setMode(CrashReportingMode::never);
    EXPECT_EQ(pane.crashLine()->text(), QStringLiteral("Crash reports: don’t send") + tail);
    crashes.setMode(CrashReportingMode::always);
    EXPECT_EQ(pane.crashLine()->text(), "Crash reports: send automatically" + tail);
    crashes.setMode(CrashReportingMode::ask);
}

namespace {
QByteArray liveFeed(const QString &version)
{
    return http("200 OK",
                feed("<item><sparkle:shortVersionString>" + version.toUtf8() +
                     "</sparkle:shortVersionString></item>"));
}

int openBoxes()
{
    int boxes = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        boxes += qobject_cast<QMessageBox *>(window) && window->isVisible() ? 1 : 0;
    return boxes;
}

// Waits for the check under way to end; true when it ended.
bool checkEnds(AppcastUpdater &updater)
{
    return QTest::qWaitFor([&] { return updater.canCheckForUpdates(); }, 15000);
}
} // namespace

// Every hour a background check reads the feed; a newer build opens one box beside the main
// window that holds nothing and leaves the keyboard where the operator is typing, whose Return
// means "Later"; the next hour's finding leaves that box alone; with automatic checks off the
// hour passes without a check. The same finding asked for by the operator holds the window.
TEST_F(AppFixture, HourlyChecksOpenOneGentleBoxAndReturnNeverOpensTheBrowser)
{
    CannedServer server(liveFeed(QStringLiteral("999.0")));
    QMainWindow window;
    auto *typing = new QLineEdit(&window);
    window.setCentralWidget(typing);
    window.show();
    window.activateWindow();
    typing->setFocus();
    AppcastUpdater updater(server.url());
    clock.advance(AppcastUpdater::defaultIntervalSeconds * 1000 - 1);
    EXPECT_FALSE(updater.updateInProgress()) << "not before the hour";
    clock.advance(1);
    ASSERT_TRUE(updater.updateInProgress());
    ASSERT_TRUE(checkEnds(updater));
    QPointer<QMessageBox> box = updater.report().box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("A newer build is live."));
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is not held";
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window.focusWidget(), typing);
    QTest::keyClicks(typing, QStringLiteral("Cam 2"));
    EXPECT_EQ(typing->text(), QStringLiteral("Cam 2")) << "typing goes on in the window";
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Later"));

    clock.advance(AppcastUpdater::defaultIntervalSeconds * 1000);
    ASSERT_TRUE(updater.updateInProgress());
    ASSERT_TRUE(checkEnds(updater));
    EXPECT_EQ(openBoxes(), 1);
    EXPECT_EQ(updater.report().box(), box.data());

    QString pressed;
    QObject::connect(box, &QMessageBox::buttonClicked,
                     [&](QAbstractButton *button) { pressed = button->text(); });
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringLiteral("Later"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box; }, 2000));

    updater.setAutomaticallyChecks(false);
    clock.advance(AppcastUpdater::defaultIntervalSeconds * 1000);
    EXPECT_FALSE(updater.updateInProgress());

    updater.checkForUpdates();
    ASSERT_TRUE(checkEnds(updater));
    box = updater.report().box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("A newer build is live."));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal) << "asked for, it is read before going on";
    delete box.data();
}

// Background checks speak only of a newer build; a check asked for while one runs is answered
// with that one's outcome, whatever it is.
TEST_F(AppFixture, ACheckAskedForDuringABackgroundOneIsAnsweredWhenItEnds)
{
    struct Case {
        const char *what;
        QByteArray answer;
        bool asked;
        std::optional<QString> title; // how the box's title begins
    } cases[] = {
        {"up to date, quiet", liveFeed(AppIdentity::version()), false, std::nullopt},
        {"up to date, asked", liveFeed(AppIdentity::version()), true,
         QStringLiteral("You're running the live build.")},
        {"unreachable, quiet", http("404 Not Found", "missing"), false, std::nullopt},
        {"unreachable, asked", http("404 Not Found", "missing"), true, QStringLiteral("Couldn't reach ")},
        {"newer, quiet", liveFeed(QStringLiteral("999.0")), false, QStringLiteral("A newer build is live.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.answer);
        AppcastUpdater updater(server.url());
        updater.checkForUpdatesInBackground();
        ASSERT_TRUE(updater.updateInProgress());
        if (c.asked)
            updater.checkForUpdates();
        ASSERT_TRUE(checkEnds(updater));
        QMessageBox *box = updater.report().box();
        ASSERT_EQ(bool(box), c.title.has_value());
        if (box) {
            EXPECT_TRUE(box->text().startsWith(*c.title)) << box->text().toStdString();
        }
    }
}
