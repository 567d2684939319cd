#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "reports/DiagnosticsIdentity.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/feedback/CrashNotice.h"
#include "ui/feedback/CrashReviewSheet.h"
#include "ui/feedback/HelpFeedbackPane.h"

#include "FeedbackSupport.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class CrashViews : public ::testing::Test {
protected:
    CrashViews()
    {
        SymbolIcon::installTheme();
        reporter.setEndpoint(service.endpoint());
        reporter.start();
        reporter.attachSecrets([] {
            return Redactor::Secrets{
                {}, {{QStringLiteral("Studio Router North"), QStringLiteral("Device 1 (Videohub)")}}};
        });
    }

    CrashRecord crash(const QString &key, CrashRecord::Kind kind = CrashRecord::Kind::crash)
    {
        CrashRecord record;
        record.kind = kind;
        record.occurredAt = QDateTime::currentDateTimeUtc().addSecs(-store.all().size());
        record.incidentKey = key;
        record.reason = QStringLiteral("Studio Router North at 10.20.30.40 stopped answering");
        return record;
    }

    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : notice.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // The mode every test starts from, stored before the reporter below reads it: a test that
    // leaves another mode stored changes no other test.
    struct AskFirst {
        AskFirst() { CrashReportingModes::setCurrent(CrashReportingMode::ask); }
    } askFirst;
    ReportService service;
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    CrashReporter reporter{ledger, store};
    QWidget host;
    CrashNotice notice{reporter, &host};
};

} // namespace

// The preview shows each waiting record's upload object; Send sends exactly those, and a
// record that came in without the reporter announcing it stays pending.
TEST_F(CrashViews, ThePreviewIsWhatIsSent)
{
    ASSERT_TRUE(service.running());
    DiagnosticsIdentity::installID();
    host.resize(300, 200);
    host.show();
    EXPECT_FALSE(notice.isVisibleTo(&host)); // nothing waits: no strip at all
    reporter.add(crash(QStringLiteral("a")));
    reporter.add(crash(QStringLiteral("b")));
    ASSERT_TRUE(notice.isVisibleTo(&host));
    EXPECT_EQ(notice.message(), u"Vantrel quit unexpectedly. Send a crash report to help fix it?");
    // The message is two lines high at any width, in the secondary label colour.
    QLabel *message = nullptr;
    for (QLabel *label : notice.findChildren<QLabel *>())
        if (label->text() == notice.message())
            message = label;
    ASSERT_TRUE(message);
    EXPECT_EQ(message->height(), QFontMetrics(message->font()).lineSpacing() * 2);
    inBothSchemes([&](const QString &scheme) {
        EXPECT_EQ(message->palette().color(message->foregroundRole()),
                  SystemColors::current(SystemColor::secondaryLabel))
            << scheme.toStdString();
    });
    // Send is the one filled button.
    EXPECT_EQ(button(QStringLiteral("Send"))->palette().color(QPalette::Button),
              vtProminentFill(SystemColors::current(SystemColor::accent)));
    EXPECT_NE(button(QStringLiteral("Review…"))->palette().color(QPalette::Button),
              SystemColors::current(SystemColor::accent));
    QTest::mouseClick(button(QStringLiteral("Review…")), Qt::LeftButton);
    CrashReviewSheet *sheet = notice.reviewSheet();
    ASSERT_TRUE(sheet);
    // The preview is in the caption size.
    const auto *previewText = sheet->findChild<QPlainTextEdit *>();
    ASSERT_TRUE(previewText);
    EXPECT_EQ(previewText->font().pixelSize(), Font::vtFootnote().pixelSize());
    QStringList previewed = sheet->previewedIDs();
    EXPECT_EQ(previewed.size(), 2);
    EXPECT_EQ(sheet->previewText().count(u"\n\n{"), 1);
    EXPECT_FALSE(sheet->previewText().contains(u"Studio Router North"));
    EXPECT_FALSE(sheet->previewText().contains(u"10.20.30.40"));

    // Added through the reporter while open: the preview follows.
    reporter.add(crash(QStringLiteral("c")));
    EXPECT_EQ(sheet->previewedIDs().size(), 3);
    // In the store but not announced: neither previewed nor sent.
    CrashRecord unseen = crash(QStringLiteral("d"));
    store.add(unseen);
    const QString preview = sheet->previewText();
    previewed = sheet->previewedIDs();
    inBothSchemes([&](const QString &scheme) {
        screenshot(*sheet, "crash-review-" + scheme);
        screenshot(host, "crash-notice-" + scheme);
    });

    QSignalSpy sent(&reporter, &CrashReporter::batchSent);
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(sent.wait(10000));
    const QList<QJsonObject> received = service.received();
    ASSERT_EQ(received.size(), 3);
    QStringList texts;
    for (const QJsonObject &request : received)
        texts.append(
            QString::fromUtf8(QJsonDocument(request[u"json"].toObject()).toJson(QJsonDocument::Indented))
                .trimmed());
    EXPECT_EQ(texts.join(QStringLiteral("\n\n")), preview);
    for (const CrashRecord &record : store.all())
        EXPECT_EQ(record.state == CrashRecord::State::pending, record.id == unseen.id);
}

TEST_F(CrashViews, AnswersAndTheHangSentence)
{
    host.show();
    reporter.add(crash(QStringLiteral("h"), CrashRecord::Kind::hang));
    EXPECT_EQ(notice.message(), u"Vantrel stopped responding. Send a crash report to help fix it?");
    reporter.add(crash(QStringLiteral("x")));
    EXPECT_EQ(notice.message(), u"Vantrel quit unexpectedly. Send a crash report to help fix it?");

    // Not Now (Escape) hides the strip for its life; the records stay pending, the mode stays.
    QTest::mouseClick(button(QStringLiteral("Review…")), Qt::LeftButton);
    notice.reviewSheet()->alwaysToggle()->setChecked(true);
    QTest::keyClick(notice.reviewSheet(), Qt::Key_Escape);
    EXPECT_FALSE(notice.isVisibleTo(&host));
    EXPECT_EQ(reporter.mode(), CrashReportingMode::ask);
    EXPECT_EQ(store.pending().size(), 2);
    reporter.add(crash(QStringLiteral("y")));
    EXPECT_FALSE(notice.isVisibleTo(&host));

    // A new strip: Don't Send declines every waiting record.
    CrashNotice again(reporter, &host);
    EXPECT_TRUE(again.isVisibleTo(&host));
    for (QPushButton *b : again.findChildren<QPushButton *>())
        if (b->text() == u"Don’t Send")
            QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(store.pending().isEmpty());
    EXPECT_FALSE(again.isVisibleTo(&host));

    // In the sheet, the toggle matters only to Send: Don't Send declines and leaves the mode.
    reporter.add(crash(QStringLiteral("z")));
    again.review();
    again.reviewSheet()->alwaysToggle()->setChecked(true);
    for (QPushButton *b : again.reviewSheet()->findChildren<QPushButton *>())
        if (b->text() == u"Don’t Send")
            QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(store.pending().isEmpty());
    EXPECT_EQ(reporter.mode(), CrashReportingMode::ask);
    reporter.add(crash(QStringLiteral("w")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.reviewSheet(); }));
    again.review();
    again.reviewSheet()->alwaysToggle()->setChecked(true);
    QSignalSpy sent(&reporter, &CrashReporter::batchSent);
    QTest::keyClick(again.reviewSheet(), Qt::Key_Return);
    EXPECT_EQ(reporter.mode(), CrashReportingMode::always);
    EXPECT_FALSE(again.isVisibleTo(&host)) << "the strip goes at once";
    ASSERT_TRUE(sent.wait(10000));
    EXPECT_TRUE(store.pending().isEmpty());
}

// A send that cannot go says so where it was asked for, on the strip and in the settings pane,
// and a send that goes takes the sentence away again.
TEST_F(CrashViews, AFailedSendIsSaidWhereItWasAsked)
{
    host.show();
    HelpFeedbackPane pane(reporter);
    pane.show();
    reporter.setEndpoint(std::nullopt);
    reporter.add(crash(QStringLiteral("x")));
    const auto failureShown = [&pane] {
        for (const QLabel *label : pane.findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(u"The crash report was not sent"))
                return label->text();
        return QString();
    };
    QSignalSpy sent(&reporter, &CrashReporter::batchSent);
    // A send with nowhere to go may end within the click, before a wait begins.
    const auto ended = [&sent](qsizetype before) { return sent.size() > before || sent.wait(10000); };
    QTest::mouseClick(pane.sendCrashesButton(), Qt::LeftButton);
    ASSERT_TRUE(ended(0));
    const QString said =
        QStringLiteral("The crash report was not sent: no endpoint in this build. It is kept "
                       "here and tried again at the next launch.");
    EXPECT_EQ(failureShown(), said);
    EXPECT_EQ(notice.message(), said);
    EXPECT_EQ(store.pending().size(), 1);

    reporter.setEndpoint(service.endpoint());
    QTest::mouseClick(button(QStringLiteral("Send")), Qt::LeftButton);
    ASSERT_TRUE(ended(1));
    EXPECT_TRUE(store.pending().isEmpty());
    EXPECT_EQ(failureShown(), QString());
}

// The sheet is as tall as its window leaves room for, and follows the window while it is open:
// at the smallest window all of it, Send included, is inside the window.
TEST_F(CrashViews, TheSheetFollowsItsWindow)
{
    EnvScope::publish(&host, EnvKey::vtWindowHeight, 560.0);
    host.show();
    reporter.add(crash(QStringLiteral("s")));
    notice.review();
    CrashReviewSheet *sheet = notice.reviewSheet();
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    const struct {
        double window;
        int height;
    } sizes[] = {{560, 480}, {1000, 600}, {700, 600}, {560, 480}};
    for (const auto &size : sizes) {
        EnvScope::publish(&host, EnvKey::vtWindowHeight, size.window);
        EXPECT_EQ(sheet->size(), QSize(620, size.height)) << "in a window " << size.window << " high";
    }
    QPushButton *send = nullptr;
    for (QPushButton *b : sheet->findChildren<QPushButton *>())
        send = b->text() == u"Send" ? b : send;
    ASSERT_TRUE(send);
    EXPECT_LE(send->mapTo(sheet, QPoint(0, send->height())).y(), sheet->height());
    inBothSchemes([&](const QString &scheme) { screenshot(*sheet, "crash-review-smallest-" + scheme); });
}

// Before the first send no installation identifier exists: every previewed object shows
// "(made on sending)" in its place and opening the sheet makes none. The send makes it and
// carries it; from then on the preview shows that very identifier.
TEST_F(CrashViews, ThePreviewShowsTheIdentifierTheSendCarries)
{
    ASSERT_TRUE(service.running());
    DiagnosticsIdentity::reset();
    host.show();
    reporter.add(crash(QStringLiteral("a")));
    reporter.add(crash(QStringLiteral("b")));
    QTest::mouseClick(button(QStringLiteral("Review…")), Qt::LeftButton);
    CrashReviewSheet *sheet = notice.reviewSheet();
    ASSERT_TRUE(sheet);
    const auto previewedIDs = [](const CrashReviewSheet &shown) {
        QStringList ids;
        for (const QString &object : shown.previewText().split(QStringLiteral("\n\n")))
            ids << QJsonDocument::fromJson(object.toUtf8()).object().value(u"install_id").toString();
        return ids;
    };
    EXPECT_EQ(previewedIDs(*sheet).join(u'|').toStdString(), "(made on sending)|(made on sending)");
    EXPECT_FALSE(DiagnosticsIdentity::stored()) << "opening the sheet made an identifier";

    QSignalSpy sent(&reporter, &CrashReporter::batchSent);
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(sent.wait(10000));
    const std::optional<QString> made = DiagnosticsIdentity::stored();
    ASSERT_TRUE(made);
    const QList<QJsonObject> received = service.received();
    ASSERT_EQ(received.size(), 2);
    for (const QJsonObject &request : received)
        EXPECT_EQ(request[u"json"][u"install_id"].toString(), *made);

    reporter.add(crash(QStringLiteral("c")));
    CrashNotice again(reporter, &host);
    again.review();
    ASSERT_TRUE(again.reviewSheet());
    EXPECT_EQ(previewedIDs(*again.reviewSheet()).join(u'|').toStdString(), made->toStdString());
}
