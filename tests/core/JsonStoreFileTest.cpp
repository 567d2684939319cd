/*
 * Exercises a file-backed JSON store through load and save against a real temporary folder, using
 * a list of names as the stored value. Two small functions convert between the list and its JSON
 * document; load takes the decoder as a callback, while save takes a document that is already
 * encoded. The tests check the returned result along with its side effects: files on disk, modes,
 * printed text, and rows in the process-wide error ledger. The last test forks a child that saves
 * in a loop and is killed, then loads what is left on disk.
 */
#include "core/JsonStoreFile.h"
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TestSupport::contents;
using TestSupport::modeOf;
using TestSupport::put;

using Names = QStringList;

// A store of names kept as {"names": [...]}.
std::expected<Names, QString> decodeNames(const QJsonDocument &document)
{
    // Looking up the key before checking the document's kind is harmless: for an array or an empty
    // document, object() gives an empty object and the value comes back undefined.
    const QJsonValue names = document.object().value(QStringLiteral("names"));
    if (!document.isObject() || !names.isArray())
        return std::unexpected(QStringLiteral("The key \"names\" is missing."));
    return names.toVariant().toStringList();
}

QJsonDocument encodeNames(const Names &names)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("names"), QJsonArray::fromStringList(names)}});
}

// The ledger row of unreadable "names.json" files, if any was recorded.
std::optional<ErrorReporter::LedgerRow> reportedUnreadable()
{
    // The ledger is shared by the whole process, so a row found here may come from an earlier test
    // or loop pass; callers compare counts rather than expect a fixed one.
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200)) {
        if (row.category == u"store" && row.code == u"decode.failed" && row.operation == u"load.names")
            return row;
    }
    return std::nullopt;
}

class JsonStoreFileTest : public ::testing::Test {
protected:
    // The temporary directory exists but this subfolder does not, so a save has to create it and a
    // load meets a missing folder as well as a missing file.
    QString folder() const { return temp.path() + QStringLiteral("/store"); }
    QString path() const { return folder() + QStringLiteral("/names.json"); }

    // Must stay declared before the store: members are initialised in order, and the store's
    // initialiser calls path(), which reads this directory.
    QTemporaryDir temp;
    JsonStoreFile file{QStringLiteral("NameStore"), path()};
};

} // namespace

TEST_F(JsonStoreFileTest, MissingFileIsNoErrorAndNothingIsReported)
{
    // Shows whether load called the decoder, which an empty result alone could not tell.
    bool decoded = false;
    testing::internal::CaptureStdout();
    const auto loaded = file.load<Names>([&](const QJsonDocument &d) {
        decoded = true;
        return decodeNames(d);
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(loaded.status, JsonStoreFile::Status::missing);
    EXPECT_TRUE(loaded.value.isEmpty());
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".corrupt")));
}

TEST_F(JsonStoreFileTest, SaveWritesAPrivateFileInAPrivateFolderThatLoadsBack)
{
    const Names names{QStringLiteral("Camera 1"), QStringLiteral("Deck A")};
    ASSERT_TRUE(file.save(encodeNames(names)));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_FALSE(contents(path()).contains('\n')); // compact

    const auto loaded = file.load<Names>(decodeNames);
    EXPECT_EQ(loaded.status, JsonStoreFile::Status::loaded);
    EXPECT_EQ(loaded.value, names);

    // A file left readable by others is narrowed by the next save.
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    ASSERT_TRUE(file.save(encodeNames({})));
    EXPECT_EQ(modeOf(path()), 0600u);
}

TEST_F(JsonStoreFileTest, UnreadableFileIsMovedAsideReportedAndTheStoreStartsEmpty)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString error;
    };
    // The first two fail in parsing, the second with zero bytes. The third is valid JSON with an
    // array at the top, so it gets through parsing and is refused by decodeNames. Errors are
    // compared as prefixes because parser detail may follow.
    const Case cases[] = {
        {"not JSON", "{\"names\": [", QStringLiteral("The file is not valid JSON: ")},
        {"empty", "", QStringLiteral("The file is not valid JSON: ")},
        {"not decodable", "[\"Camera 1\"]", QStringLiteral("The key \"names\" is missing.")},
    };
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Every copy set aside is kept: an earlier one is never replaced, the next takes a number.
    put(path() + QStringLiteral(".corrupt"), "older");
    // Incremented before use: the plain .corrupt name is taken by "older", so the three cases
    // expect names.json.2.corrupt, then 3, then 4.
    int number = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString kept = QStringLiteral("names.json.%1.corrupt").arg(++number);
        put(path(), c.bytes);
        // No row yet counts as 0. Repeated failures add to the count of one row, so each case
        // expects exactly one more than before.
        const qint64 reportedBefore = reportedUnreadable() ? reportedUnreadable()->count : 0;

        testing::internal::CaptureStdout();
        const auto loaded = file.load<Names>(decodeNames);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());

        EXPECT_EQ(loaded.status, JsonStoreFile::Status::unreadable);
        EXPECT_TRUE(loaded.value.isEmpty());
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(loaded.setAsideAs, kept);
        EXPECT_EQ(contents(folder() + u'/' + kept), c.bytes);
        EXPECT_EQ(contents(path() + QStringLiteral(".corrupt")), "older");
        EXPECT_TRUE(printed.startsWith(QStringLiteral("NameStore: unreadable names.json moved to ") + kept +
                                       QStringLiteral(" — ") + c.error))
            << printed.toStdString();
        EXPECT_TRUE(printed.endsWith(QLatin1Char('\n')));
        // Together with the check above, this means the report is a single line, ended by its only
        // newline.
        EXPECT_EQ(printed.count(QLatin1Char('\n')), 1);
        const auto reported = reportedUnreadable();
        ASSERT_TRUE(reported);
        EXPECT_EQ(reported->count, reportedBefore + 1);
        EXPECT_EQ(reported->expectation, ReportableError::Expectation::unexpected);
        EXPECT_TRUE(reported->lastMessage.startsWith(c.error));
    }
}

TEST_F(JsonStoreFileTest, FailedSaveIsPrintedAndHandedBack)
{
    // A regular file in the folder's place makes the save fail whatever the user's permissions
    // are, even for root.
    put(temp.path() + QStringLiteral("/blocker"), "a file where the folder should be");
    const JsonStoreFile blocked(QStringLiteral("NameStore"),
                                temp.path() + QStringLiteral("/blocker/names.json"));

    testing::internal::CaptureStdout();
    const auto saved = blocked.save(encodeNames({QStringLiteral("Camera 1")}));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());

    ASSERT_FALSE(saved);
    EXPECT_EQ(printed, QStringLiteral("NameStore: save failed — ") + saved.error() + QLatin1Char('\n'));
    EXPECT_TRUE(saved.error().endsWith(QStringLiteral(": File exists."))) << saved.error().toStdString();

    const QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(200);
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [](const ErrorReporter::LedgerRow &r) {
        return r.category == u"store" && r.code == u"save.failed" && r.operation == u"save.names";
    });
    ASSERT_NE(row, rows.cend());
    EXPECT_EQ(row->lastMessage, QStringLiteral("NameStore could not save “names.json”: ") + saved.error());
    const QList<LogEntry> logged = AppLog::shared().recent(std::nullopt, LogLevel::debug, 2000);
    EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(),
                            [&](const LogEntry &e) { return e.message.contains(saved.error()); }));
}

// A save killed at any moment leaves the file it replaces or the new one, never a mix or nothing.
TEST_F(JsonStoreFileTest, KilledSaveLeavesTheOldOrTheNewFileWhole)
{
    // Each list is one letter throughout, so a mix of two saves would equal neither. Encoded, it
    // is about 860 KB (20,000 names of 40 letters plus quotes and commas), which gives the kill
    // time to land inside a save.
    const auto names = [](char letter) { return Names(20'000, QString(40, QLatin1Char(letter))); };
    ASSERT_TRUE(file.save(encodeNames(names('a'))));
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves alternate between two contents, one byte on the pipe after each, until killed.
            ::close(ready[0]);
            // The child leaves this loop only by _exit or the kill, so it never returns into the
            // test framework or runs the fixture's destructors, which would remove the parent's
            // temporary directory.
            for (int n = 0;; ++n) {
                if (!file.save(encodeNames(names(n % 2 ? 'b' : 'a'))))
                    ::_exit(1);
                if (::write(ready[1], "s", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ready[1]);
        // With the parent's write end closed, a child that exits early makes read return 0 and
        // fails the assertion instead of blocking forever.
        char byte = 0;
        // Some saves are done, and the child is straight into the next one when it is killed.
        for (int done = 0; done < 2 + round; ++done)
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaping the child first ensures that nothing is still writing when the file is loaded.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(ready[0]);
        // Tells the kill apart from the child's own _exit(1) after a failed save or write.
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto loaded = file.load<Names>(decodeNames);
        ASSERT_EQ(loaded.status, JsonStoreFile::Status::loaded) << "round " << round;
        // Compared inside EXPECT_TRUE so that a failure does not print 20,000 names.
        EXPECT_TRUE(loaded.value == names('a') || loaded.value == names('b')) << "round " << round;
    }
}
