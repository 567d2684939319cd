/*
 * Drives a ReportOutbox on a temporary folder, with a fake clock and a loopback HTTP peer in place
 * of real time and the real service. Tests save reports through the fixture, usually with no
 * endpoint so that nothing leaves early, then set an endpoint, pump or retry, and wait for the
 * result before checking items, files and received requests. Opening a second outbox on the same
 * folder stands for a restart. Timers follow the fake clock, so back-off is tested by advancing
 * it, while uploads need the real event loop to turn.
 */
#include "reports/ReportOutbox.h"
#include "core/Clock.h"
#include "reports/HttpPeer.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using State = OutboxItem::State;

namespace {

// Ids are lower case without braces, the form the outbox accepts; the index test passes an
// upper-case id as a damaged one.
QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Outboxes are locals of the test bodies, so they are gone before TearDown and before the members
// their callbacks reach through the captured fixture.
class ReportOutboxTest : public ::testing::Test {
protected:
    // The clock goes in before a test body can build an outbox, and comes out before the member it
    // points to is destroyed.
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    // An outbox that sends to the test's service, or nowhere when `online` is false.
    std::unique_ptr<ReportOutbox> open(bool online = true)
    {
        // The folder is the same for each call, so a later outbox reads what an earlier one wrote.
        auto outbox = std::make_unique<ReportOutbox>(folder.filePath(QStringLiteral("Outbox")));
        // The factor is read through the fixture when asked for, so a test may change it after
        // opening.
        outbox->setJitter([this] { return jitter; });
        outbox->setEndpoint([this, online]() -> std::optional<QUrl> {
            if (!online)
                return std::nullopt;
            return peer.endpoint();
        });
        return outbox;
    }

    // Saves with blanks and a newline around the summary, which the outbox trims to "It broke".
    // The report holds the id, so a received body can be matched to the item it came from.
    QString save(ReportOutbox &outbox, QList<UploadPart> parts = {},
                 std::optional<QByteArray> diagnostics = std::nullopt)
    {
        const QString id = newID();
        const QByteArray report = R"({"client_id":")" + id.toUtf8() + "\"}";
        const auto item =
            outbox.enqueue(id, ReportKind::bug, QStringLiteral("  It broke \n"), report, diagnostics, parts);
        EXPECT_TRUE(item.has_value());
        return id;
    }

    // The upload under way has come back and been recorded.
    static void settle(ReportOutbox &outbox)
    {
        // Waiting spins the event loop, which also runs the peer in this thread. With no upload
        // under way this returns at once. After 5 s without a change the assertion ends this
        // helper, not the calling test.
        QSignalSpy changes(&outbox, &ReportOutbox::itemsChanged);
        while (outbox.isPumping())
            ASSERT_TRUE(changes.wait(5000));
    }

    // With an id alone this is the report's folder, Outbox/<id>; with a file name it is a path
    // inside it, such as Outbox/<id>/part0.
    QString payload(const QString &id, const QString &file = {}) const
    {
        return folder.filePath(QStringLiteral("Outbox/") + id + (file.isEmpty() ? QString() : u'/' + file));
    }

    FakeClock clock;
    QTemporaryDir folder;
    HttpPeer peer;
    // Multiplies the computed back-off: the first delay is 30 s at 1.0 and 27 s at 0.9.
    double jitter = 1.0;
};

} // namespace

TEST_F(ReportOutboxTest, SavedReportsArePrivateFilesThatSurviveARestart)
{
    auto outbox = open(false);
    const QString bare = save(*outbox);
    const QString full = save(
        *outbox,
        {UploadPart{QStringLiteral("file0"), QStringLiteral("a.png"), QStringLiteral("image/png"), "P0"},
         UploadPart{QStringLiteral("file1"), QStringLiteral("b.txt"), QStringLiteral("text/plain"), "T1"}},
        QByteArray("{\"d\":1}"));

    // Directory listings come sorted by name, so the expected lists are alphabetical. A report
    // without attachments still has parts.json, holding an empty array, but no diagnostics.json.
    EXPECT_EQ(QDir(payload(bare)).entryList(QDir::Files), (QStringList{"parts.json", "report.json"}));
    EXPECT_EQ(TestSupport::contents(payload(bare, "parts.json")), "[]");
    EXPECT_EQ(QDir(payload(full)).entryList(QDir::Files),
              (QStringList{"diagnostics.json", "part0", "part1", "parts.json", "report.json"}));
    const QJsonArray parts =
        QJsonDocument::fromJson(TestSupport::contents(payload(full, "parts.json"))).array();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].toObject().value(u"file").toString(), u"part1");
    EXPECT_EQ(parts[1].toObject().value(u"mime").toString(), u"text/plain");
    // Folders are open to their owner alone, and so are the files in them, the index included.
    EXPECT_EQ(TestSupport::modeOf(folder.filePath("Outbox")), 0700u);
    EXPECT_EQ(TestSupport::modeOf(payload(full)), 0700u);
    for (const char *file : {"report.json", "parts.json", "diagnostics.json", "part0", "part1"})
        EXPECT_EQ(TestSupport::modeOf(payload(full, QString::fromLatin1(file))), 0600u) << file;
    EXPECT_EQ(TestSupport::modeOf(folder.filePath("Outbox/index.json")), 0600u);

    ASSERT_EQ(outbox->items().size(), 2);
    EXPECT_EQ(outbox->items().front().id, full); // newest first
    EXPECT_EQ(outbox->items().front().summary, u"It broke");
    EXPECT_EQ(outbox->items().front().attachmentCount, 2);
    EXPECT_TRUE(outbox->items().front().hasDiagnostics);
    EXPECT_EQ(outbox->items().back().state, State::queued); // no endpoint: nothing was sent

    const auto loaded = ReportOutbox::loadPayload(payload(full));
    ASSERT_TRUE(loaded);
    // Diagnostics come back as the first part, ahead of the two attachments, which puts "T1" at
    // index 2.
    ASSERT_EQ(loaded->parts.size(), 3);
    EXPECT_EQ(loaded->parts[0],
              (UploadPart{"diagnostics", "diagnostics.json", "application/json", "{\"d\":1}"}));
    EXPECT_EQ(loaded->parts[2].data, "T1");

    auto again = open(false);
    EXPECT_EQ(again->items(), outbox->items());
    // The id becomes a folder name, so one that would climb out of the outbox is refused.
    EXPECT_FALSE(outbox->enqueue(QStringLiteral("../escape"), ReportKind::bug, {}, "{}", {}, {}));
}

TEST_F(ReportOutboxTest, IndexThatCannotBeTrustedIsAnEmptyQueue)
{
    const QString id = newID();
    const QString good = QStringLiteral(
        R"({"id":"%1","kind":"bug","summary":"s","created":"2025-01-06T09:00:00Z",)"
        R"("state":"%2","attempts":3,"refused":[],"attachmentCount":0,"hasDiagnostics":false})");
    QDir().mkpath(folder.filePath("Outbox"));
    const QString index = folder.filePath("Outbox/index.json");

    // A "sending" entry on disk was cut off in mid-upload. It loads as queued so that it can go
    // again, and keeps its attempt count.
    TestSupport::put(index, ("[" + good.arg(id, "sending") + "]").toUtf8());
    auto outbox = open(false);
    ASSERT_EQ(outbox->items().size(), 1);
    EXPECT_EQ(outbox->items()[0].state, State::queued);
    EXPECT_EQ(outbox->items()[0].attempts, 3);

    // Among these are a state name the outbox doesn't know, an id that is a path out of the
    // folder, and an id in upper case.
    const QString tampered[] = {good.arg(id, "lost"), good.arg("../../home", "queued"),
                                good.arg(id.toUpper(), "queued"),
                                QString(good).replace("2025-01-06T09:00:00Z", "yesterday")};
    for (const QString &element : tampered) {
        // A sound entry stands before the damaged one and is dropped with it: one bad element
        // empties the whole queue.
        TestSupport::put(index, ("[" + good.arg(newID(), "queued") + "," + element + "]").toUtf8());
        EXPECT_TRUE(open(false)->items().isEmpty()) << element.toStdString();
    }
    open(false)->expire(clock.now());
    EXPECT_EQ(TestSupport::contents(index), "[]");
}

TEST_F(ReportOutboxTest, AnUnreadableIndexIsSetAsideAndItsReportsAreQueuedAgain)
{
    auto outbox = open(false);
    const QString idea = newID();
    // The report body repeats the kind and summary, because a rebuild has the folder to go by and
    // not the index.
    ASSERT_TRUE(outbox->enqueue(
        idea, ReportKind::feature, QStringLiteral("More presets"),
        R"({"kind":"feature","fields":{"summary":"More presets"}})", std::nullopt,
        {UploadPart{QStringLiteral("file0"), QStringLiteral("a.png"), QStringLiteral("image/png"), "P0"}}));
    const QString bug = save(*outbox, {}, QByteArray("{}"));
    const QString index = folder.filePath("Outbox/index.json");
    // The outbox is closed before its index is damaged, so it cannot write over the damage.
    outbox.reset();

    // The first text is JSON cut short; the second parses but is an object instead of an array.
    // Both lead to a rebuild from the folders.
    for (const QByteArray &damaged : {QByteArray("[{\"id\":"), QByteArray("{}")}) {
        TestSupport::put(index, damaged);
        auto reopened = open(false);
        ASSERT_EQ(reopened->items().size(), 2);
        std::optional<OutboxItem> recovered = reopened->item(idea);
        ASSERT_TRUE(recovered);
        EXPECT_EQ(recovered->kind, ReportKind::feature);
        EXPECT_EQ(recovered->summary, u"More presets");
        EXPECT_EQ(recovered->state, State::queued);
        EXPECT_EQ(recovered->attachmentCount, 1);
        EXPECT_FALSE(recovered->hasDiagnostics);
        recovered = reopened->item(bug);
        ASSERT_TRUE(recovered);
        EXPECT_TRUE(recovered->hasDiagnostics);
        EXPECT_EQ(open(false)->items(), reopened->items());
    }
    // The second damaged index gets a numbered name because the first is taken, so neither copy is
    // lost.
    EXPECT_EQ(TestSupport::contents(index + QStringLiteral(".corrupt")), "[{\"id\":");
    EXPECT_EQ(TestSupport::contents(folder.filePath("Outbox/index.json.2.corrupt")), "{}");
}

TEST_F(ReportOutboxTest, StateTextsAndRowButtons)
{
    auto outbox = open(false);
    OutboxItem item;
    // The problem is shown while the next attempt lies ahead. At 31 s the 30 s wait is over and
    // the text drops it.
    item.nextAttempt = clock.now().addSecs(30);
    item.lastProblem = QStringLiteral("timed out");
    EXPECT_EQ(item.stateText(clock.now()), u"Waiting to send — timed out");
    EXPECT_EQ(item.stateText(clock.now().addSecs(31)), u"Waiting to send");
    item.state = State::failed;
    item.lastProblem.reset();
    EXPECT_EQ(item.stateText(clock.now()), u"Not accepted");
    item.state = State::sent;
    EXPECT_EQ(item.stateText(clock.now()), u"Received");

    const QString cancelled = save(*outbox);
    const QString removed = save(*outbox);
    // Cancelling deletes the payload but keeps the entry in the list; removing drops both.
    outbox->cancel(cancelled);
    EXPECT_EQ(outbox->item(cancelled)->stateText(clock.now()), u"Cancelled");
    EXPECT_FALSE(QDir(payload(cancelled)).exists());
    outbox->cancel(cancelled); // already cancelled: nothing changes
    EXPECT_EQ(outbox->item(cancelled)->state, State::cancelled);
    outbox->remove(removed);
    EXPECT_FALSE(outbox->item(removed));
    EXPECT_FALSE(QDir(payload(removed)).exists());
}

TEST_F(ReportOutboxTest, ExpiryGivesUpAfterTwoWeeksAndForgetsAfterThirtyDays)
{
    auto outbox = open(false);
    const QString old = save(*outbox);
    // One second apart, so that one call to expire can fall on both sides of a limit.
    clock.advance(1000);
    const QString younger = save(*outbox);
    const QDateTime savedOld = outbox->item(old)->created;

    // Two weeks are 14 × 86,400 = 1,209,600 s, and the limit itself still counts as in time. One
    // second later the older report expires, while the younger is exactly at the limit and stays
    // queued.
    outbox->expire(savedOld.addSecs(1'209'600));
    EXPECT_EQ(outbox->item(old)->state, State::queued);
    outbox->expire(savedOld.addSecs(1'209'601));
    EXPECT_EQ(outbox->item(old)->state, State::expired);
    EXPECT_FALSE(QDir(payload(old)).exists());
    EXPECT_EQ(outbox->item(younger)->state, State::queued);
    EXPECT_TRUE(QDir(payload(younger)).exists());

    outbox->cancel(younger);
    // Thirty days are 2,592,000 s, again inclusive. At 2,592,001 s the older entry goes; the
    // younger, now cancelled, is exactly thirty days old and stays.
    outbox->expire(savedOld.addSecs(2'592'000));
    EXPECT_TRUE(outbox->item(old));
    outbox->expire(savedOld.addSecs(2'592'001)); // expired items count from `created`
    EXPECT_FALSE(outbox->item(old));
    EXPECT_TRUE(outbox->item(younger));
}

TEST_F(ReportOutboxTest, SendsOldestFirstOneAtATimeWithTheSavedBytes)
{
    auto outbox = open(false);
    const QString first = save(*outbox, {UploadPart{"file0", "shot.png", "image/png", QByteArray(5000, 'x')}},
                               QByteArray("{\"d\":2}"));
    const QString second = save(*outbox);
    const QString third = save(*outbox);
    // Loaded before sending, since a successful upload deletes the folder.
    const auto expected = ReportOutbox::loadPayload(payload(first));
    ASSERT_TRUE(expected);

    outbox->setEndpoint([this] { return std::optional(peer.endpoint()); });
    outbox->pump(false);
    EXPECT_TRUE(outbox->isPumping());
    EXPECT_EQ(outbox->item(first)->state, State::sending);
    EXPECT_EQ(outbox->item(second)->state, State::queued);
    outbox->pump(true); // one upload at a time, forced or not
    // Settling just waits, so the second and third uploads start without another pump from the
    // test.
    for (int i = 0; i < 3; ++i)
        settle(*outbox);

    ASSERT_EQ(peer.received.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(peer.received[i].body.contains((QList<QString>{first, second, third})[i].toUtf8()));
    const HttpPeer::Request &request = peer.received[0];
    const QByteArray type = request.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=VANTREL-"));
    // The boundary is taken from the request's own header, so the expected body can be rebuilt and
    // compared byte for byte.
    const QString boundary = QString::fromLatin1(type.mid(type.indexOf('=') + 1));
    EXPECT_EQ(request.body, ReportUploader::multipart(boundary, expected->report, expected->parts));
    // The "r1" comes from the peer's default acceptance, used because no replies were scripted.
    EXPECT_EQ(outbox->item(first)->stateText(clock.now()), u"Received as r1");
    EXPECT_EQ(outbox->item(first)->attempts, 1);
    EXPECT_EQ(outbox->item(first)->sentAt, clock.now());
    EXPECT_FALSE(QDir(payload(first)).exists());
}

TEST_F(ReportOutboxTest, BackoffGrowsFourfoldWithinItsBounds)
{
    // The delay is 30 s × 4^(attempts − 1), capped at 21,600 s and then multiplied by the jitter.
    // Attempt 5 gives 7,680 s, so 6,144 to 9,216; attempt 6 would give 30,720 and is capped, so
    // 17,280 to 25,920. The service's wait, in seconds, wins when longer and is not jittered: 10
    // changes nothing, 40,000 replaces the delay. A NaN is ignored.
    const struct {
        qint64 attempts;
        std::optional<double> after;
        double low;
        double high;
    } cases[] = {
        {1, {}, 24, 36},
        {2, {}, 96, 144},
        {3, {}, 384, 576},
        {5, {}, 6144, 9216},
        {6, {}, 17280, 25920},
        {40, {}, 17280, 25920},
        {1, 10.0, 24, 36},
        {6, 40000.0, 40000, 40000},
        {1, 1e12, 1'209'600, 1'209'600}, // no longer than a report can wait
        {1, std::numeric_limits<double>::quiet_NaN(), 24, 36},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(ReportOutbox::backoff(c.attempts, c.after, 0.8), c.low) << c.attempts;
        EXPECT_DOUBLE_EQ(ReportOutbox::backoff(c.attempts, c.after, 1.2), c.high) << c.attempts;
    }
}

TEST_F(ReportOutboxTest, DeferralsWaitTheirBackoffAndTheServicesRetryAfter)
{
    auto outbox = open(false);
    const QString id = save(*outbox);
    outbox->setEndpoint([this] { return std::optional(peer.endpoint()); });
    jitter = 0.9;
    peer.replies = {{503, {}, {}}, {503, {}, "100"}, {500, {}, {}}};

    outbox->pump(false);
    settle(*outbox);
    OutboxItem item = *outbox->item(id);
    EXPECT_EQ(item.state, State::queued);
    EXPECT_EQ(item.nextAttempt, clock.now().addSecs(27));
    EXPECT_FALSE(item.notBefore);
    EXPECT_EQ(item.stateText(clock.now()), u"Waiting to send — the server is unavailable (503)");

    outbox->pump(false); // inside its back-off: nothing goes
    EXPECT_EQ(peer.received.size(), 1);
    // Moving the fake clock fires the outbox's own timer, so no pump is needed.
    clock.advance(27'000); // the wake-up timer
    settle(*outbox);
    ASSERT_EQ(peer.received.size(), 2);
    item = *outbox->item(id);
    // The second back-off is 120 × 0.9 = 108 s, longer than the 100 s the service asked for, so it
    // sets the next attempt. The service's limit is kept apart in notBefore, because a forced
    // retry may skip the first but not the second.
    EXPECT_EQ(item.nextAttempt, clock.now().addMSecs(108'000));
    EXPECT_EQ(item.notBefore, clock.now().addSecs(100));

    outbox->retry(id); // forced, but the service asked for 100 s
    EXPECT_FALSE(outbox->isPumping());
    // At 100 s the upload starts although the 108 s back-off has 8 s left: the earlier retry
    // waived the back-off and waited for the service's limit.
    clock.advance(100'000);
    EXPECT_TRUE(outbox->isPumping());
    settle(*outbox);
    EXPECT_EQ(peer.received.size(), 3);
    EXPECT_EQ(outbox->item(id)->attempts, 3);
}

TEST_F(ReportOutboxTest, RefusalsAndUnreadablePayloadsFailUntilRetried)
{
    auto outbox = open(false);
    const QString refused = save(*outbox);
    outbox->setEndpoint([this] { return std::optional(peer.endpoint()); });
    peer.replies = {{400, R"({"error":"too_big","message":"The report is too large."})", {}}};
    outbox->pump(false);
    settle(*outbox);
    EXPECT_EQ(outbox->item(refused)->stateText(clock.now()), u"Not accepted: The report is too large.");
    // A refused report keeps its payload, which is what lets the retry below send it. The script
    // is then used up, so the peer accepts.
    EXPECT_TRUE(QDir(payload(refused)).exists());
    outbox->retry(refused);
    settle(*outbox);
    EXPECT_EQ(outbox->item(refused)->state, State::sent);

    // A folder deleted by hand, and a part file name that points out of the outbox.
    const QString gone = save(*outbox);
    // The endpoint is set by now, so saving starts the upload by itself. Both reports are received
    // and their folders deleted, hence the new folders made below.
    settle(*outbox);
    const QString escaping = save(*outbox);
    settle(*outbox);
    const QString outside = folder.filePath("secret");
    TestSupport::put(outside, "do not send");
    for (const QString &id : {gone, escaping}) {
        QDir().mkpath(payload(id));
        TestSupport::put(payload(id, "report.json"), "{}");
        // From Outbox/<id>, "../../secret" leads to the file beside Outbox. The report itself is
        // readable, so the part entry is what makes the payload fail.
        TestSupport::put(payload(id, "parts.json"),
                         R"([{"field":"f","filename":"x","mime":"text/plain","file":"../../secret"}])");
        outbox->retry(id);
        settle(*outbox);
        EXPECT_EQ(outbox->item(id)->stateText(clock.now()),
                  u"Not accepted: The saved report could not be read back.");
    }
    // This time there is no folder at all, which fails in the same way and sends nothing.
    QDir(payload(gone)).removeRecursively();
    outbox->retry(gone);
    settle(*outbox);
    EXPECT_EQ(outbox->item(gone)->state, State::failed);
    EXPECT_EQ(peer.received.size(), 4); // the refusal, its retry, and the two sent before tampering
    for (const auto &request : peer.received)
        EXPECT_FALSE(request.body.contains("do not send"));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(ReportOutboxTest, ANetworkThatComesBackForcesOneUploadEveryThirtySeconds)
{
    auto outbox = open(false);
    const QString id = save(*outbox);
    outbox->setEndpoint([this] { return std::optional(peer.endpoint()); });
    peer.replies = {{503, {}, {}}, {503, {}, {}}, {503, {}, {}}};
    outbox->pump(false);
    settle(*outbox);

    // The first forced upload goes at once. Its 503 sets a back-off of 120 s, so the upload 30 s
    // later can't be an ordinary one falling due. The call at 10 s is inside the 30 s gap and does
    // nothing; the one at exactly 30 s goes through.
    outbox->networkBecameUsable(); // inside the back-off, but forced
    settle(*outbox);
    EXPECT_EQ(peer.received.size(), 2);
    clock.advance(10'000);
    outbox->networkBecameUsable(); // the same network settling: ignored
    EXPECT_FALSE(outbox->isPumping());
    clock.advance(20'000);
    outbox->networkBecameUsable();
    settle(*outbox);
    EXPECT_EQ(peer.received.size(), 3);
    EXPECT_EQ(outbox->item(id)->attempts, 3);
}

// An unreadable index that could not be set aside is never written over: the reports still queue
// from their folders, and the index is written once the way is clear.
TEST_F(ReportOutboxTest, AnUnreadableIndexThatCannotBeSetAsideIsKept)
{
    auto outbox = open(false);
    const QString first = save(*outbox);
    outbox.reset();
    const QString index = folder.filePath("Outbox/index.json");
    const QByteArray damaged = "[{\"id\":";
    TestSupport::put(index, damaged);
    // A folder under the name meant for the damaged index blocks the move.
    ASSERT_TRUE(QDir().mkdir(index + QStringLiteral(".corrupt")));

    testing::internal::CaptureStdout();
    auto reopened = open(false);
    const QString second = save(*reopened);
    // Opening, saving and retrying each leave the damaged index as it was, while both reports stay
    // in the queue in memory.
    reopened->retry(first);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::contents(index), damaged);
    EXPECT_NE(said.find("could not be moved aside"), std::string::npos) << said;
    EXPECT_TRUE(reopened->item(first));
    EXPECT_TRUE(reopened->item(second));
    EXPECT_EQ(open(false)->items().size(), 2) << "rebuilt from the folders again";

    ASSERT_TRUE(QDir().rmdir(index + QStringLiteral(".corrupt")));
    testing::internal::CaptureStdout();
    // With the way clear, the next change moves the damaged index aside and writes a new one
    // listing both reports.
    reopened->retry(first);
    // Ends the capture; the text itself isn't needed here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::contents(index + QStringLiteral(".corrupt")), damaged);
    EXPECT_EQ(QJsonDocument::fromJson(TestSupport::contents(index)).array().size(), 2);
}
