/*
 * Runs one set of expectations over two kinds of transfer destination, a local folder and a folder
 * behind vsftpd, so that both give the same results and nearly the same sentences. The fixture
 * builds the destination for the current parameter; tests call it with paths under its own root
 * and look at the same files through their disk path. The tests after the suite leave the fixture:
 * one covers refusals of a local folder, the others an FTP destination facing odd, slow or endless
 * answers. The last two script their server through callbacks, so the destination has to stop by
 * its own limits.
 */
#include "core/Clock.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/VolumeDestination.h"

#include "FtpPeers.h"
#include "HostileDeck.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TransferTestFiles.h"

namespace {

using namespace TransferTestFiles;

using Failure = FTPClient::Failure;

// Digest worked out by a separate program, so the destination's own hashing is not compared with
// itself. -H1 selects the 64-bit XXH64, printed as hex before the first space. With no output the
// conversion gives 0, so a machine without xxhsum shows up as a failed comparison.
std::uint64_t referenceDigest(const QString &file)
{
    QProcess tool;
    tool.start(QStringLiteral("xxhsum"), {QStringLiteral("-H1"), file});
    tool.waitForFinished(10000);
    const QByteArray out = tool.readAllStandardOutput();
    return out.left(out.indexOf(' ')).toULongLong(nullptr, 16);
}

// Success becomes an empty string, so comparing with an expected sentence also fails when a call
// that should be refused goes through.
QString textOf(const auto &result)
{
    return result ? QString() : result.error().text();
}

// The same destination behaviour on a local folder and on vsftpd: `root` is the destination's
// folder in its own path space, `disk` where those files lie on this computer.
class Destinations : public ::testing::TestWithParam<bool> {
protected:
    // True runs against the server, false against a folder. dest_ is set only once the probe has
    // passed, and a failed ASSERT here keeps the test body from running, so tests may use dest_
    // without a null check.
    void SetUp() override
    {
        if (GetParam()) {
            ASSERT_TRUE(peer_.startVsftpd()) << qPrintable(peer_.failure());
            auto ftp = std::make_unique<FTPDestination>(QStringLiteral("127.0.0.1"), peer_.port(), QString(),
                                                        QString(), QStringLiteral("/dest"));
            // The streamed text is evaluated only if the assertion fails, so a failing probe runs
            // a second time to give its sentence.
            ASSERT_TRUE(ftp->probe()) << qPrintable(textOf(ftp->probe()));
            dest_ = std::move(ftp);
            // The server's /dest lies under the peer's root on this computer, which lets tests put
            // files there and read them back without FTP.
            disk_ = peer_.root() + QStringLiteral("/dest");
        } else {
            auto volume = std::make_unique<VolumeDestination>(dir_.path() + QStringLiteral("/dest"));
            ASSERT_TRUE(volume->probe());
            dest_ = std::move(volume);
            disk_ = dir_.path() + QStringLiteral("/dest");
        }
        root_ = dest_->root();
    }

    bool ftp() const { return GetParam(); }
    // at() and onDisk() take the same relative name, so "Deck A/clip.mov" means one file seen from
    // the destination's side and from the disk's.
    QString at(const QString &below) const { return root_ + u'/' + below; }
    QString onDisk(const QString &below) const { return disk_ + u'/' + below; }

    // One full write: open, write, finish, giving back the first failure. After a failed write the
    // writer is destroyed without finish().
    TransferResult<void> writeWhole(const QString &path, WriteIntent intent, const QByteArray &bytes)
    {
        auto writer = dest_->open(path, intent);
        if (!writer)
            return std::unexpected(writer.error());
        if (auto wrote = (*writer)->write(bytes); !wrote)
            return wrote;
        return (*writer)->finish();
    }

    // Members are destroyed in reverse order, so dest_ goes while its server or temporary folder
    // still exists. Keep it declared after both.
    FtpPeer peer_;
    QTemporaryDir dir_;
    std::unique_ptr<TransferDestination> dest_;
    QString root_;
    QString disk_;
};

} // namespace

// A fresh write needs an absent file, and carrying on needs a file of exactly the stated size.
// Both refusals must leave the bytes alone, which the final read of the file proves.
TEST_P(Destinations, FreshAndCarryOnNeverTruncate)
{
    const QString clip = at(QStringLiteral("Deck A/clip.mov"));
    ASSERT_TRUE(dest_->prepare(clip)) << qPrintable(textOf(dest_->prepare(clip)));
    ASSERT_TRUE(dest_->prepare(clip)); // folders that exist already
    ASSERT_TRUE(writeWhole(clip, WriteIntent::fresh(), "hello"));
    // The outer result says whether the question could be answered, the inner optional whether the
    // file exists. "hello" gives 5.
    EXPECT_EQ(*dest_->size(clip), std::optional<qint64>(5));

    // The two destinations word these refusals alike except for this insertion.
    const QString server = ftp() ? QStringLiteral(" on the server") : QString();
    EXPECT_EQ(textOf(dest_->open(clip, WriteIntent::fresh())),
              QStringLiteral("There is already a 5-byte file at clip.mov") + server +
                  QStringLiteral(", and this app did not write it. Nothing was changed."));
    // The offset has to equal the present size: 3 against 5 bytes is refused, since going on from
    // there would overwrite the last two bytes or leave the file out of step.
    EXPECT_EQ(textOf(dest_->open(clip, WriteIntent::carryOn(3))),
              QStringLiteral("clip.mov is 5 bytes") + server +
                  QStringLiteral(", but this clip was meant to carry on from 3. Nothing was changed."));
    // Offset 5 matches, so 6 more bytes are appended and the file holds 11.
    ASSERT_TRUE(writeWhole(clip, WriteIntent::carryOn(5), " world"));
    EXPECT_EQ(fileBytes(onDisk(QStringLiteral("Deck A/clip.mov"))), QByteArray("hello world"));

    // An abandoned write keeps what was written; carrying on from there completes the file.
    const QString part = at(QStringLiteral("Deck A/part.mov"));
    // Nothing exists at this path yet, and carrying on from 0 is accepted as the start of a new
    // file.
    auto writer = dest_->open(part, WriteIntent::carryOn(0));
    ASSERT_TRUE(writer) << qPrintable(textOf(writer));
    ASSERT_TRUE((*writer)->write("first"));
    (*writer)->abandon();
    // The writer is destroyed before the size is asked, so the 5 bytes are what outlives it.
    writer->reset();
    EXPECT_EQ(*dest_->size(part), std::optional<qint64>(5));
    ASSERT_TRUE(writeWhole(part, WriteIntent::carryOn(5), "+rest"));
    EXPECT_EQ(fileBytes(onDisk(QStringLiteral("Deck A/part.mov"))), QByteArray("first+rest"));
    // A missing file is an answer, an empty optional, and not a failure.
    EXPECT_EQ(*dest_->size(at(QStringLiteral("Deck A/none.mov"))), std::nullopt);
}

TEST_P(Destinations, DigestAndReadsComeBackFromTheFiles)
{
    // The odd 77 bytes past 3 MiB make the last block a partial one for power-of-two buffers.
    QByteArray bytes(3 * 1024 * 1024 + 77, Qt::Uninitialized);
    // The pattern shifts every 512 bytes: byte 0 is 0, byte 1 is 131 and byte 512 is 1. A read
    // that starts a few bytes off therefore gives different content.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    writeFile(onDisk(QStringLiteral("big.mov")), bytes);
    // Keeps the last value reported. It must end at the full size, so the callback is given a
    // running total and not the size of each piece.
    qint64 progressed = 0;
    const auto digest =
        dest_->digest(at(QStringLiteral("big.mov")), [&](qint64 done) -> TransferResult<void> {
            progressed = done;
            return {};
        });
    ASSERT_TRUE(digest) << qPrintable(textOf(digest));
    EXPECT_EQ(*digest, referenceDigest(onDisk(QStringLiteral("big.mov"))));
    EXPECT_EQ(progressed, bytes.size());
    // An error returned by the progress callback ends the digest and comes back unchanged, which
    // is how a caller stops it midway.
    const auto stopped = dest_->digest(at(QStringLiteral("big.mov")), [](qint64) -> TransferResult<void> {
        return std::unexpected(Failure::transport(QStringLiteral("Stopped.")));
    });
    EXPECT_EQ(textOf(stopped), QStringLiteral("Stopped."));

    // The arguments are offset, then length. The reads below cover an unaligned start, a full 1
    // MiB, a request of 100 bytes with 3 left, which gives those 3, and a length of 0, which gives
    // no bytes.
    EXPECT_EQ(*dest_->read(at(QStringLiteral("big.mov")), 4097, 8), bytes.mid(4097, 8));
    EXPECT_EQ(*dest_->read(at(QStringLiteral("big.mov")), 1 << 20, 1 << 20), bytes.mid(1 << 20, 1 << 20));
    EXPECT_EQ(*dest_->read(at(QStringLiteral("big.mov")), bytes.size() - 3, 100), bytes.right(3));
    EXPECT_EQ(*dest_->read(at(QStringLiteral("big.mov")), 10, 0), QByteArray());
}

TEST_P(Destinations, MarkersFoldersInventoryAndMoves)
{
    // This marker is 16 bytes long with its line feed, the size the server's inventory reports
    // further down.
    writeFile(onDisk(QStringLiteral("Deck A/.vantrel-deck")), "hyperdeck-uid:1\n");
    writeFile(onDisk(QStringLiteral("Deck A/sub/deeper/A001.mov")), "12345");
    writeFile(onDisk(QStringLiteral("Deck A/._A001.mov")), "side");
    writeFile(onDisk(QStringLiteral("Deck A/.landing-1.mov")), "xy");
    // 65536 bytes are still read whole as a small file, while 70000 are refused without giving
    // back a part.
    writeFile(onDisk(QStringLiteral("max")), QByteArray(65536, 'm'));
    writeFile(onDisk(QStringLiteral("over")), QByteArray(70000, 'o'));
    QDir().mkpath(onDisk(QStringLiteral(".hidden")));
    QDir().mkpath(onDisk(QStringLiteral("Deck B")));

    EXPECT_EQ(**dest_->readSmall(at(QStringLiteral("Deck A/.vantrel-deck"))),
              QByteArray("hyperdeck-uid:1\n"));
    // Neither the marker nor its folder exists, and that still counts as absent, not as an error.
    EXPECT_EQ(*dest_->readSmall(at(QStringLiteral("Deck C/.vantrel-deck"))), std::nullopt);
    EXPECT_EQ((*dest_->readSmall(at(QStringLiteral("max"))))->size(), 65536);
    EXPECT_EQ(textOf(dest_->readSmall(at(QStringLiteral("over")))),
              at(QStringLiteral("over")) +
                  QStringLiteral(" is far larger than a marker and was left alone."));

    // The order of the folders is not relied on, so they are sorted first. The plain files and
    // .hidden in the root are left out.
    QStringList folders = *dest_->subfolders(root_);
    folders.sort();
    EXPECT_EQ(folders, QStringList({QStringLiteral("Deck A"), QStringLiteral("Deck B")}));
    EXPECT_EQ(*dest_->subfolders(at(QStringLiteral("missing"))), QStringList());

    // Only what is looked for is kept: the file beside the wanted ones is not.
    writeFile(onDisk(QStringLiteral("Deck A/sub/other.mov")), "abc");
    // Wanted paths are full paths in the destination's own space. Of these five, B.mov does not
    // exist and ._A001.mov does but is left out of the inventory even though it is asked for.
    QSet<QString> wanted;
    for (const char *below :
         {"sub/deeper/A001.mov", ".landing-1.mov", "._A001.mov", ".vantrel-deck", "B.mov"})
        wanted.insert(at(QStringLiteral("Deck A/") + QLatin1String(below)));
    QHash<QString, qint64> expected{{at(QStringLiteral("Deck A/sub/deeper/A001.mov")), 5},
                                    {at(QStringLiteral("Deck A/.landing-1.mov")), 2}};
    if (ftp()) // a server's inventory holds the marker too
        expected.insert(at(QStringLiteral("Deck A/.vantrel-deck")), 16);
    EXPECT_EQ(*dest_->inventory(InventoryWanted(at(QStringLiteral("Deck A")), wanted)), expected);
    // A folder that is not there gives an empty inventory, so a first copy to a new folder needs
    // no special case.
    EXPECT_TRUE(dest_->inventory(InventoryWanted(at(QStringLiteral("missing")), wanted))->isEmpty());

    // The refused move has to leave Deck A in place, as the next move takes it to a free name with
    // everything below it.
    EXPECT_EQ(textOf(dest_->move(at(QStringLiteral("Deck A")), at(QStringLiteral("Deck B")))),
              QStringLiteral("There is already a folder called Deck B there."));
    ASSERT_TRUE(dest_->move(at(QStringLiteral("Deck A")), at(QStringLiteral("Deck C"))));
    EXPECT_EQ(fileBytes(onDisk(QStringLiteral("Deck C/sub/deeper/A001.mov"))), QByteArray("12345"));
}

// The parameter becomes the end of the test name, so a failure reads as Folder or FTP instead of
// an index.
INSTANTIATE_TEST_SUITE_P(FolderAndServer, Destinations, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "FTP" : "Folder"; });

TEST(VolumeDestinationAlone, RefusalsOfAFolderOnDisk)
{
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/file"), "x");
    EXPECT_EQ(textOf(VolumeDestination(dir.path() + QStringLiteral("/file")).probe()),
              dir.path() + QStringLiteral("/file is a file, not a folder."));
    const VolumeDestination volume(dir.path());
    EXPECT_EQ(textOf(volume.inventory(InventoryWanted(dir.path() + QStringLiteral("/file"), {}))),
              dir.path() + QStringLiteral("/file is a file, not a folder."));
    // A folder stands at the clip's path, so size() has to refuse: neither "absent" nor a number
    // would be true.
    QDir().mkpath(dir.path() + QStringLiteral("/clip.mov"));
    EXPECT_EQ(textOf(volume.size(dir.path() + QStringLiteral("/clip.mov"))),
              QStringLiteral("There is a folder called clip.mov where this clip should go."));
    QDir().mkpath(dir.path() + QStringLiteral("/Deck A"));
    // Only the case changes. On a file system that ignores case the new name already exists as
    // this same folder, and the move must not take that for a clash.
    EXPECT_TRUE(volume.move(dir.path() + QStringLiteral("/Deck A"), dir.path() + QStringLiteral("/deck a")));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/deck a")).isDir());
    EXPECT_TRUE(volume.freeBytes().has_value());
    EXPECT_TRUE(volume.totalBytes().has_value());
    // A folder still to be made on this computer's own disk lands on its parent's volume, so its
    // room is that volume's; under a share's folder with nothing mounted the parent's volume is not
    // the share's, and the room stays unknown.
    const VolumeDestination toBeMade(dir.path() + QStringLiteral("/nowhere/at/all"));
    // Totals are compared because free space may change between two calls.
    EXPECT_EQ(toBeMade.totalBytes(), volume.totalBytes());
    EXPECT_TRUE(toBeMade.freeBytes().has_value());
    EXPECT_EQ(VolumeDestination(QStringLiteral("/Volumes/No Such Share/clips")).freeBytes(), std::nullopt);
}

TEST(FTPDestinationAlone, ServerQuirks)
{
    FtpPeer peer;
    ASSERT_TRUE(peer.startFaults()) << qPrintable(peer.failure());
    const FTPDestination dest(QStringLiteral("127.0.0.1"), peer.port(), QString(), QString(), QString());
    EXPECT_EQ(dest.displayPath(), QStringLiteral("ftp://127.0.0.1"));
    // Free space on an FTP server is unknown, which is kept apart from 0, a full disk.
    EXPECT_EQ(dest.freeBytes(), std::nullopt);
    // SIZE answered 500: neither size nor an open goes on.
    EXPECT_EQ(dest.size(QStringLiteral("/nosize.mov")).error(),
              Failure::refused(QStringLiteral("500 SIZE not understood.")));
    EXPECT_EQ(dest.open(QStringLiteral("/nosize.mov"), WriteIntent::fresh()).error(),
              Failure::refused(QStringLiteral("500 SIZE not understood.")));
    // Six levels of folders: only the first five are listed.
    QString deep;
    QSet<QString> wanted;
    // Puts a file at each level, from /l1/f.mov down to /l1/l2/l3/l4/l5/l6/f.mov, and asks for all
    // six.
    for (int level = 1; level <= 6; ++level) {
        deep += QStringLiteral("/l%1").arg(level);
        peer.put(deep + QStringLiteral("/f.mov"), "1");
        wanted.insert(deep + QStringLiteral("/f.mov"));
    }
    // The starting folder /l1 counts as the first level, so the files of l1 to l5 are found and
    // the one in l6 is not. Reaching the depth limit is still a success.
    const auto inventory = dest.inventory(InventoryWanted(QStringLiteral("/l1"), wanted));
    ASSERT_TRUE(inventory) << qPrintable(inventory.error().text());
    EXPECT_EQ(inventory->size(), 5);
    EXPECT_FALSE(inventory->contains(QStringLiteral("/l1/l2/l3/l4/l5/l6/f.mov")));
    const FTPDestination wrongLogin(QStringLiteral("127.0.0.1"), peer.port(), QStringLiteral("op"),
                                    QStringLiteral("nope"), QString());
    EXPECT_TRUE(wrongLogin.probe().error().text().startsWith("530"));
}

// A destination bounded by a deadline stops reading at it, however slowly the server sends: a
// marker trickled a byte every 50 ms is given up on, not read to its end.
TEST(FTPDestinationAlone, ABoundedDestinationStopsReadingAtItsDeadline)
{
    FtpPeer peer;
    ASSERT_TRUE(peer.startFaults()) << qPrintable(peer.failure());
    peer.put(QStringLiteral("/trickle/.vantrel-deck"), "x");
    const FTPDestination dest(QStringLiteral("127.0.0.1"), peer.port(), QString(), QString(), QString());
    // The deadline is a point on the monotonic clock, not a duration, so connecting and logging in
    // use up the same 500 ms. It is set on the destination given back, hence the read through
    // bounded.
    const auto bounded = dest.within({Clock::monotonicMs() + 500, nullptr});
    ASSERT_TRUE(bounded);
    QElapsedTimer took;
    took.start();
    const auto marker = bounded->readSmall(QStringLiteral("/trickle/.vantrel-deck"));
    EXPECT_FALSE(marker);
    // Six times the deadline leaves room for a busy machine.
    EXPECT_LT(took.elapsed(), 3000);
}

// A server that answers every listing with tens of thousands of folders and files: the inventory
// lists the deck's folder alone, keeps what it looks for, and a line past the client's bound ends
// it with a sentence rather than a guess.
TEST(FTPDestinationAlone, AnInventoryCostsWhatItLooksForWhateverTheServerLists)
{
    HostileDeck server;
    // Shared between the server's callback and the test body, hence atomic.
    std::atomic<int> listings{0};
    std::atomic<bool> longLine{false};
    // The path is ignored, so every folder lists the same 11,000 folders and 11,000 files ahead of
    // A001.mov. Descending into each folder listed would never come to an end by itself.
    server.listing = [&](const QString &, const HostileDeck::Send &send) {
        ++listings;
        QByteArray lines;
        for (int i = 0; i < 11'000; ++i)
            lines += HostileDeck::line("F" + QByteArray::number(i), 0, true) +
                HostileDeck::line("C" + QByteArray::number(i) + ".mov", i);
        lines += HostileDeck::line("A001.mov", 7);
        // The name alone fills the bound, so the fields before it push the line past it.
        if (longLine)
            lines += HostileDeck::line(QByteArray(FTPClient::maxLine, 'n'), 1);
        send(QByteArray(lines + HostileDeck::line("A002.mov", 8)));
    };
    const FTPDestination dest(QStringLiteral("127.0.0.1"), server.port(), QString(), QString(),
                              QStringLiteral("/dest"));
    const QString folder = QStringLiteral("/dest/Deck A");
    // A001.mov is in the listing and B.mov is not. The third path makes F7 worth entering, though
    // its listing has no A003.mov.
    const InventoryWanted wanted(folder,
                                 {folder + QStringLiteral("/A001.mov"), folder + QStringLiteral("/B.mov"),
                                  folder + QStringLiteral("/F7/A003.mov")});
    const auto found = dest.inventory(wanted);
    ASSERT_TRUE(found) << qPrintable(found.error().text());
    // The folder leading to a wanted file is listed too, and nothing else.
    EXPECT_EQ(*found, (QHash<QString, qint64>{{folder + QStringLiteral("/A001.mov"), 7}}));
    // One listing for Deck A and one for F7; the other 10,999 folders are not entered.
    EXPECT_EQ(listings.load(), 2);

    longLine = true;
    // A002.mov comes after the overlong line, so it cannot be reported without first getting past
    // that line.
    EXPECT_EQ(textOf(dest.inventory(InventoryWanted(folder, {folder + QStringLiteral("/A002.mov")}))),
              FTPClient::lineTooLong(folder));
}

// A server whose listings never end, or list more folders than a destination's root ever holds:
// subfolders are read to their bound and the bound is said, the probe reads one entry of the root,
// and a move's check of its siblings ends at the bound too and leaves the refusal to the rename.
TEST(FTPDestinationAlone, ListingsWithoutEndAreReadToTheirBound)
{
    HostileDeck server;
    server.listing = [](const QString &path, const HostileDeck::Send &send) {
        // Of these five entries, subfolders() keeps only Deck A and Deck B: the others are a
        // hidden folder, a file, and a folder whose name is one unit over the limit.
        const QByteArray few = HostileDeck::line(".hidden", 0, true) + HostileDeck::line("clip.mov", 5) +
            HostileDeck::line(QByteArray(FTPDestination::folderNameUnits + 1, 'l'), 0, true) +
            HostileDeck::line("Deck A", 0, true) + HostileDeck::line("Deck B", 0, true);
        // send() giving false is what ends this callback for the endless paths; /few is the one
        // listing that finishes.
        if (!send(few) || path == u"/few")
            return;
        // A thousand lines a write, files in one folder and the longest folders in the other.
        for (int i = 0;; i += 1000) {
            QByteArray lines;
            for (int j = i; j < i + 1000; ++j) {
                // Eight digits keep the names distinct and equally long: 1000 becomes 00001000.
                // Padded with folderNameUnits - 8 letters, a folder name is exactly as long as
                // allowed and so is not skipped.
                const QByteArray name = QByteArray::number(j).rightJustified(8, '0');
                lines += path == u"/files"
                    ? HostileDeck::line("f" + name, 5)
                    : HostileDeck::line(name + QByteArray(FTPDestination::folderNameUnits - 8, 'n'), 0, true);
            }
            if (!send(lines))
                return;
        }
    };
    // Both halves of a rename are accepted whatever the names are, so a refused move below can
    // come only from the client's own look at the siblings.
    server.answers = [](const QString &verb, const QString &, const HostileDeck::Send &reply) {
        return (verb == u"RNFR" && reply("350 Ready.\r\n")) || (verb == u"RNTO" && reply("250 Moved.\r\n"));
    };
    const FTPDestination dest(QStringLiteral("127.0.0.1"), server.port(), QString(), QString(),
                              QStringLiteral("/dest"));
    EXPECT_EQ(*dest.subfolders(QStringLiteral("/few")), QStringList({"Deck A", "Deck B"}));
    EXPECT_EQ(textOf(dest.subfolders(QStringLiteral("/dest"))), FTPDestination::tooManyEntries("/dest"));
    EXPECT_TRUE(dest.probe());
    // This listing ends and holds Deck B, so the clash is found before the server is asked to
    // rename.
    EXPECT_EQ(textOf(dest.move(QStringLiteral("/few/Deck A"), QStringLiteral("/few/Deck B"))),
              QStringLiteral("There is already a folder called Deck B there."));
    // Files are not given back, yet they use up the bound, so a folder filled with files cannot
    // keep the read going.
    EXPECT_EQ(textOf(dest.subfolders(QStringLiteral("/files"))), FTPDestination::tooManyEntries("/files"));
    EXPECT_TRUE(dest.move(QStringLiteral("/files/Deck A"), QStringLiteral("/files/Deck C")));
}
