/*
 * Drives a feedback draft from typed text and added files to a report stored in an outbox, and the
 * centre that holds the current draft. Diagnostics, long texts and pictures are prepared in the
 * background, so the tests call settle before they read results or send a report that carries
 * diagnostics. Attachments pass through the draft's count and byte limits, while pictures are also
 * tested directly through the scaling, decoding and encoding functions. Temporary folders stand in
 * for the operator's files and the outbox, and the reports are checked as stored on disk without a
 * network service.
 */
#include "ui/feedback/FeedbackDraft.h"
#include "reports/ReportOutbox.h"
#include "support/TestFiles.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/ReportImages.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Waits until the draft's background work (diagnostics, pictures) has come back.
void settle(FeedbackDraft &draft)
{
    // qWaitFor keeps the event loop running, so results queued from background work can arrive
    // during the wait. After ten seconds the assertion fails, but it returns from this helper
    // alone: the calling test carries on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !draft.isCollecting() && draft.preparing() == 0; }, 10000));
}

// Random pixels leave an encoder almost nothing to compress, which makes pictures large enough to
// push the budget loop past its first choice.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so the encoded sizes don't vary from one
    // run to the next.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores one 32-bit value per pixel, which is why a row can be written as
        // quint32. The top byte is kept at 0xff, as the format expects.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// Makes an attachment of an exact byte count. Each gets a new id, so removing one by id leaves the
// others alone even though they share a name.
ReportAttachment sized(qsizetype bytes)
{
    return {QUuid::createUuid(), QStringLiteral("a.txt"), QStringLiteral("text/plain"),
            QByteArray(bytes, 'a')};
}

} // namespace

TEST(FeedbackDraft, ValidationTable)
{
    FeedbackDraft draft(ReportKind::feature, ReportContext::menu(), nullptr);
    // With diagnostics off, canSend depends on the texts and the address alone and has no
    // collection to wait for.
    draft.setIncludeDiagnostics(false);
    const struct {
        QString summary;
        QString details;
        bool reply;
        QString email;
        // Texts are judged without surrounding white space: " abc " passes with three characters
        // and " \n " counts as empty. The address matters only when a reply is wanted, so "not an
        // address" passes with reply off. The two emoji take four UTF-16 units in a QString yet
        // are refused as a summary, so the minimum of three isn't measured with QString::size().
        bool sendable;
    } cases[] = {
        {"ab", "x", false, "", false},         {" abc ", "x", false, "", true},
        {"abc", " \n ", false, "", false},     {"abc", "x", false, "not an address", true},
        {"abc", "x", true, " a@b.co\t", true}, {"abc", "x", true, "a@b", false},
        {"abc", "x", true, "a b@c.de", false}, {"abc", "x", true, "a@@b.de", false},
        {"abc", "x", true, "", false},         {"\U0001F600\U0001F600", "x", false, "", false},
    };
    for (const auto &c : cases) {
        draft.summary = c.summary;
        draft.details = c.details;
        draft.wantsReply = c.reply;
        draft.email = c.email;
        EXPECT_EQ(draft.canSend(), c.sendable) << c.summary.toStdString() << " / " << c.email.toStdString();
    }
    draft.details = QStringLiteral("  ");
    EXPECT_EQ(draft.detailsProblem(), QStringLiteral("This one is needed."));
    // A secret is looked for in the optional text too, not just in the summary and details.
    draft.why = QStringLiteral("token=abc123");
    EXPECT_TRUE(draft.secretWarning());
}

TEST(FeedbackDraft, DiagnosticsFollowTheKindUntilTouched)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    EXPECT_TRUE(draft.includeDiagnostics());
    draft.summary = QStringLiteral("abc");
    draft.details = QStringLiteral("x");
    EXPECT_FALSE(draft.canSend()); // waits for its diagnostics
    // Changing the kind switches diagnostics off here, which also lifts the wait: the same texts
    // that couldn't be sent a moment ago now can.
    draft.setKind(ReportKind::feature);
    EXPECT_FALSE(draft.includeDiagnostics());
    EXPECT_TRUE(draft.canSend());
    draft.setKind(ReportKind::performance);
    EXPECT_TRUE(draft.includeDiagnostics());
    draft.setIncludeDiagnostics(true); // the operator's own write, even of the same value
    // Once the operator has set the option, a change of kind no longer moves it.
    draft.setKind(ReportKind::feedback);
    EXPECT_TRUE(draft.includeDiagnostics());

    draft.startCollecting();
    settle(draft);
    ASSERT_TRUE(draft.diagnostics());
    EXPECT_TRUE(draft.canSend());
}

TEST(FeedbackDraft, AttachmentLimits)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    // 6,599,996 bytes plus four attachments of one byte make exactly 6,600,000, so this fills the
    // byte limit and the count of five at once; both limits are inclusive.
    draft.add(sized(6'599'996));
    for (int i = 0; i < 4; ++i)
        draft.add(sized(1));
    EXPECT_EQ(draft.attachmentBytes(), 6'600'000);
    EXPECT_FALSE(draft.attachmentProblem());
    // An empty attachment adds no bytes, so this refusal can come only from the count.
    draft.add(sized(0));
    EXPECT_EQ(draft.attachmentProblem(), QStringLiteral("A report can carry 5 attachments at most."));
    // The sixth was never added, so the last one is a one-byte attachment. Removing it leaves
    // 6,599,999 bytes, and two more would make 6,600,001: one over, with the count back within its
    // limit.
    draft.remove(draft.attachments().back().id);
    draft.add(sized(2));
    EXPECT_EQ(draft.attachmentProblem(),
              QStringLiteral("That would make the report too large to send. Remove a screenshot first."));
    EXPECT_EQ(draft.attachments().size(), 4);
}

TEST(FeedbackDraft, FilesBecomeRedactedTextOrUprightPictures)
{
    QTemporaryDir folder;
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    const QString log = folder.filePath("session.log");
    TestSupport::put(log, "connected; password=hunter2\n");
    draft.addFile(log);
    // A short text is attached before addFile returns, so there is nothing to settle here.
    ASSERT_EQ(draft.attachments().size(), 1);
    EXPECT_EQ(draft.attachments()[0].mime, u"text/plain");
    EXPECT_FALSE(draft.attachments()[0].data.contains("hunter2"));
    // A long text is redacted in the background, never on the window's thread.
    const QString sessionLog = folder.filePath("long-session.log");
    // 28 bytes repeated 20,000 times are 560,000 bytes: long enough for background work, yet below
    // the size at which a text is refused.
    TestSupport::put(sessionLog, QByteArray("connected; password=hunter2\n").repeated(20'000));
    draft.addFile(sessionLog);
    EXPECT_EQ(draft.preparing(), 1);
    settle(draft);
    ASSERT_EQ(draft.attachments().size(), 2);
    EXPECT_FALSE(draft.attachments()[1].data.contains("hunter2"));
    // Leaves one attachment, so that the photo further down lands at index 1.
    draft.remove(draft.attachments()[1].id);

    const struct {
        const char *name;
        QByteArray bytes;
        QString problem;
    } refused[] = {
        {"nul.txt", QByteArray("a\0b", 3), ReportImages::notText()},
        {"bad.txt", "\xff\xfe", ReportImages::notText()},
        {"tool.exe", "MZ", ReportImages::notText()},
        {"broken.png", "\x89PNG\r\n\x1a\n garbage", ReportImages::notAnImage()},
    };
    for (const auto &c : refused) {
        TestSupport::put(folder.filePath(c.name), c.bytes);
        draft.addFile(folder.filePath(c.name));
        // Some refusals come back from background work, so the problem is read only after
        // settling.
        settle(draft);
        EXPECT_EQ(draft.attachmentProblem(), c.problem) << c.name;
    }
    draft.addFile(folder.filePath("missing.txt"));
    EXPECT_EQ(draft.attachmentProblem(), ReportImages::unreadable());
    QFile big(folder.filePath("big.log"));
    // resize sets the length without the test having to write 40 MB of content.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(40'000'001));
    big.close();
    draft.addFile(big.fileName());
    EXPECT_EQ(draft.attachmentProblem(), ReportImages::tooLarge(40'000'001));
    // A text file over its own, smaller limit is told its own size too.
    QFile longLog(folder.filePath("long.log"));
    ASSERT_TRUE(longLog.open(QIODevice::WriteOnly) && longLog.resize(3'000'000));
    longLog.close();
    draft.addFile(longLog.fileName());
    EXPECT_EQ(draft.attachmentProblem(), ReportImages::tooLarge(3'000'000));

    // A photo stored sideways with an orientation tag comes out upright.
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QImageWriter writer(folder.filePath("photo.jpg"));
    // For JPEG the writer records the rotation as metadata and leaves the pixels at 40 x 20. The
    // decoded attachment must be 20 x 40, with the rotation applied to the pixels themselves.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(photo));
    draft.addFile(folder.filePath("photo.jpg"));
    EXPECT_EQ(draft.preparing(), 1);
    settle(draft);
    ASSERT_EQ(draft.attachments().size(), 2);
    const ReportAttachment &picture = draft.attachments()[1];
    EXPECT_EQ(picture.name, u"photo.png");
    const QImage decoded = QImage::fromData(picture.data);
    EXPECT_EQ(decoded.size(), QSize(20, 40));
}

TEST(FeedbackDraft, AVeryNarrowPictureKeepsOnePixelAcross)
{
    for (const QSize &size : {QSize(1, 5000), QSize(5000, 1)}) {
        QImage strip(size, QImage::Format_RGB32);
        strip.fill(Qt::blue);
        // Scaling 5000 down to 2560 takes the one-pixel side to 0.512, which would truncate to 0
        // and give a null image. The short side is therefore held at 1.
        const QSize expected = size.width() == 1 ? QSize(1, 2560) : QSize(2560, 1);
        EXPECT_EQ(ReportImages::scaled(strip, ReportImages::longestEdge).size(), expected);
        EXPECT_EQ(ReportImages::scaled(strip, 0).size(), size); // no limit
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && strip.save(&buffer, "PNG"));
        // Decoding applies the same longest edge by itself, so the full-size PNG comes back
        // already scaled.
        const auto decoded = ReportImages::decodeData(png);
        ASSERT_TRUE(decoded) << decoded.error().toStdString();
        EXPECT_EQ(decoded->size(), expected);
    }
}

TEST(FeedbackDraft, BudgetLoopPicksTheFirstEncodingThatFits)
{
    // Filled: a new image's pixels are whatever the memory held, noise after another test's.
    QImage plain(800, 600, QImage::Format_RGB32);
    plain.fill(Qt::darkGray);
    // A single flat colour compresses so well that PNG fits the budget at once, and the lossy
    // format isn't needed.
    const auto flat = ReportImages::encode(plain, ReportImages::pictureBudget);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->second, u"image/png");
    const auto busy = ReportImages::encode(noise(2560, 1600), ReportImages::pictureBudget);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->second, u"image/jpeg");
    EXPECT_LE(busy->first.size(), ReportImages::pictureBudget);
    EXPECT_LT(QImage::fromData(busy->first).width(), 2560); // noise fits only once shrunk
    // When no attempt fits, the result is empty rather than the smallest picture that was reached.
    EXPECT_FALSE(ReportImages::encode(noise(64, 64), 100));
}

TEST(FeedbackDraft, SendingSavesTheDocumentIntoTheOutbox)
{
    QTemporaryDir folder;
    ReportOutbox outbox(folder.filePath("Outbox"));
    // With no endpoint nothing can be uploaded, so the saved phase below means stored in the
    // outbox, not delivered.
    outbox.setEndpoint([] { return std::nullopt; });
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    // Sending an empty draft just records the attempt. The phase stays at editing, and the same
    // draft can be filled in and sent afterwards.
    draft.send(outbox);
    EXPECT_TRUE(draft.triedToSend());
    EXPECT_EQ(draft.phase(), FeedbackDraft::Phase::editing);

    draft.summary = QStringLiteral("Tally stuck");
    draft.details = QStringLiteral("See https://example.com/a");
    draft.add(sized(10));
    draft.startCollecting();
    settle(draft);
    draft.send(outbox);
    ASSERT_EQ(draft.phase(), FeedbackDraft::Phase::saved);
    const auto item = outbox.item(draft.id);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->summary, u"Tally stuck");
    EXPECT_EQ(item->attachmentCount, 1);
    // Whether the item has diagnostics follows from the encoded bytes: an encoding that comes out
    // empty within 600,000 bytes counts as none, even if the option was on.
    EXPECT_EQ(item->hasDiagnostics, draft.approvedDiagnostics()->encoded(600'000).size() > 0);
    const QByteArray report = TestSupport::contents(folder.filePath("Outbox/" + draft.id + "/report.json"));
    // The stored file must match the draft's own JSON byte for byte, not merely hold equal values.
    EXPECT_EQ(report, draft.reportJSON());
    const QJsonObject document = QJsonDocument::fromJson(report).object();
    EXPECT_EQ(document[u"diagnostics_included"].toBool(), item->hasDiagnostics);
    EXPECT_EQ(document[u"attachments"][0][u"part"].toString(), u"file0");

    // An outbox that cannot write leaves the draft failed with its texts in place.
    FeedbackDraft second(ReportKind::feature, ReportContext::menu(), nullptr);
    second.summary = QStringLiteral("Colour labels");
    second.details = QStringLiteral("x");
    // A plain file at the outbox's path keeps the folder from being created, which makes the save
    // fail without depending on permissions.
    TestSupport::put(folder.filePath("Blocked"), "a file where the folder should be");
    ReportOutbox blocked(folder.filePath("Blocked"));
    second.send(blocked);
    EXPECT_EQ(second.phase(), FeedbackDraft::Phase::failed);
    EXPECT_TRUE(second.failure().startsWith(u"The report couldn’t be saved on this computer: "));
    // Takes the draft out of the failed phase with its texts kept, so a second send to a working
    // outbox succeeds.
    second.resumeEditing();
    second.send(outbox);
    EXPECT_EQ(second.phase(), FeedbackDraft::Phase::saved);
}

TEST(FeedbackCenter, KeepsAHalfWrittenReportAndOffersTheNewRequest)
{
    FeedbackCenter center;
    center.prepare(ReportKind::bug, ReportContext::menu());
    // The id is copied because the next prepare replaces the draft it came from.
    const QString first = center.draft()->id;
    center.prepare(ReportKind::feature, ReportContext::menu()); // untouched: replaced
    EXPECT_NE(center.draft()->id, first);
    EXPECT_EQ(center.draft()->kind(), ReportKind::feature);

    center.draft()->details = QStringLiteral("typed");
    ReportContext error;
    error.source = ReportSource::error;
    error.errorCategory = QStringLiteral("device");
    error.errorCode = QStringLiteral("connect.failed");
    error.message = QStringLiteral("Studio A did not answer.");
    // The current draft has typed text, so the new request is held as waiting instead of replacing
    // it.
    center.prepare(ReportKind::bug, error);
    EXPECT_EQ(center.draft()->details, u"typed");
    ASSERT_TRUE(center.waiting());
    center.switchToWaiting();
    EXPECT_FALSE(center.waiting());
    const ReportContext &given = center.draft()->context;
    // The request carried neither a correlation id nor a time; both were filled in on the way. The
    // id is "c-" plus eight characters, ten in all.
    EXPECT_TRUE(given.correlationID.startsWith(u"c-"));
    EXPECT_EQ(given.correlationID.size(), 10);
    EXPECT_TRUE(given.occurredAt);
    EXPECT_EQ(center.draft()->summary, u"Studio A did not answer.");
    // The summary taken from the error message doesn't count as the operator's typing, so closing
    // the window may still drop this draft.
    EXPECT_TRUE(center.draft()->isUntouched());

    center.windowClosed(); // untouched: dropped
    EXPECT_FALSE(center.draft());
    center.switchToWaiting(); // nothing waiting
    EXPECT_FALSE(center.draft());
}
