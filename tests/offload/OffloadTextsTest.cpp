/*
 * Checks the static text and arithmetic helpers of the transfer code, mostly as tables of inputs
 * with exact expected results; no engine is created. It covers which bytes of a clip are read
 * back, the names clips land under, and the tab-separated lines that carry decks and clips between
 * driver and panel. Encoders and decoders are tested both together and against literal text, so a
 * change of the line format shows even when the two still agree. One test measures heap use
 * instead of a value.
 */
#include "offload/HyperDeckTransferConfig.h"
#include "offload/ReadBack.h"
#include "offload/TransferEngine.h"

#include "transfer/HeapRise.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <iostream>
#include <numeric>

using namespace HyperDeckTransferConfig;
using Window = ReadBack::Window;

TEST(ReadBackWindows, EdgesOfTheWholeClipLimit)
{
    struct Case {
        qint64 size;
        QList<Window> windows;
        bool whole;
    };
    // Windows are half-open byte ranges. Up to 3 * 8388608 = 25165824 bytes the clip is read
    // whole; one byte more gives a window at the start, middle and end. The middle one starts at
    // (size - 8388608) / 2 rounded down: for 100000000 that is 91611392 / 2 = 45805696. An empty
    // or negative size has no window and is not whole.
    const QList<Case> cases{
        {-5, {}, false},
        {0, {}, false},
        {1, {{0, 1}}, true},
        {25165824, {{0, 25165824}}, true},
        {25165825, {{0, 8388608}, {8388608, 16777216}, {16777217, 25165825}}, false},
        {25165826, {{0, 8388608}, {8388609, 16777217}, {16777218, 25165826}}, false},
        {100000000, {{0, 8388608}, {45805696, 54194304}, {91611392, 100000000}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ReadBack::windows(c.size), c.windows) << c.size;
        EXPECT_EQ(ReadBack::isWhole(c.size), c.whole) << c.size;
    }
    // The share is the number of bytes a check reads: the clip's size, capped at three windows.
    EXPECT_EQ(ReadBack::checkShare(100 * 1024 * 1024), 25165824);
    EXPECT_EQ(ReadBack::checkShare(10), 10);
}

TEST(ClipProofText, OnlyTheThreeRawValuesRead)
{
    EXPECT_EQ(ClipProofText::parse(QStringLiteral("whole")), ClipProof::whole);
    // An empty text is a valid value, unstated, whereas an unknown word or different capitals give
    // no value at all.
    EXPECT_EQ(ClipProofText::parse(QString()), ClipProof::unstated);
    EXPECT_EQ(ClipProofText::parse(QStringLiteral("Whole")), std::nullopt);
    EXPECT_EQ(ClipProofText::parse(QStringLiteral("full")), std::nullopt);
    EXPECT_EQ(ClipProofText::text(ClipProof::sampled), QStringLiteral("sampled"));
}

TEST(LandingNames, SharedNamesAreToldApartByAsFewFoldersAsNeeded)
{
    const auto names = [](QStringList paths) { return TransferEngine::landingNames(paths); };
    const QString hashOfTop = TransferEngine::shortHash(QStringLiteral("/c.mov"));
    struct Case {
        QStringList paths;
        QHash<QString, QString> expected;
    };
    // Folders are added from the innermost outwards: /A/X and /B/X both give X_c.mov, so a second
    // folder is needed. A path with no folder left to add takes a hash of its full path, as does
    // the same path listed twice. The name .vantrel-deck gets a hash even when nothing else shares
    // it.
    const QList<Case> cases{
        {{"/1/A001.mov", "/2/A002.mov"}, {{"/1/A001.mov", "A001.mov"}, {"/2/A002.mov", "A002.mov"}}},
        {{"/1/clip.mov", "/2/clip.mov"}, {{"/1/clip.mov", "1_clip.mov"}, {"/2/clip.mov", "2_clip.mov"}}},
        {{"/A/X/c.mov", "/B/X/c.mov"}, {{"/A/X/c.mov", "A_X_c.mov"}, {"/B/X/c.mov", "B_X_c.mov"}}},
        {{"/c.mov", "/X/c.mov"}, {{"/c.mov", "c.mov-" + hashOfTop}, {"/X/c.mov", "X_c.mov"}}},
        {{"/.vantrel-deck"},
         {{"/.vantrel-deck", ".vantrel-deck-" + TransferEngine::shortHash("/.vantrel-deck")}}},
        {{"/1/a.mov", "/1/a.mov"}, {{"/1/a.mov", "1_a.mov-" + TransferEngine::shortHash("/1/a.mov")}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(names(c.paths), c.expected) << c.paths.join(u' ').toStdString();
        // Names must not depend on listing order, or the same clip could land under another name
        // the next time.
        QStringList reversed(c.paths.rbegin(), c.paths.rend());
        EXPECT_EQ(names(reversed), c.expected) << "order of the paths";
    }
}

TEST(LandingNames, SafeNamesHashesAndBesidePaths)
{
    // The other expectations call shortHash themselves, so this literal is the one that notices a
    // change in the hash.
    EXPECT_EQ(TransferEngine::shortHash(QString()), QStringLiteral("84222325"));
    EXPECT_EQ(TransferEngine::safeLandingName(QStringLiteral("a/b")), QStringLiteral("a_b"));
    // As a landing name, two dots would mean the parent folder, so the name is replaced entirely.
    EXPECT_EQ(TransferEngine::safeLandingName(QStringLiteral("..")),
              QStringLiteral("clip-") + TransferEngine::shortHash(QStringLiteral("..")));
    // At 250 characters the name is cut to its first 120, but the hash covers all of it, which
    // keeps two long names with the same beginning apart. The extension survives.
    const QString longName = QString(246, u'x') + QStringLiteral(".mov");
    EXPECT_EQ(TransferEngine::safeLandingName(longName),
              QString(120, u'x') + u'-' + TransferEngine::shortHash(longName) + QStringLiteral(".mov"));

    // The stamp is trimmed, split into date and time, and placed before the extension, or at the
    // end when there is none.
    EXPECT_EQ(
        TransferEngine::besidePath(QStringLiteral("/Deck/A001.mov"), QStringLiteral(" 20240315143005 ")),
        QStringLiteral("/Deck/A001 (recorded 20240315-143005).mov"));
    EXPECT_EQ(TransferEngine::besidePath(QStringLiteral("A001"), QStringLiteral("20240315143005")),
              QStringLiteral("A001 (recorded 20240315-143005)"));
    // Without a stamp of plain digits there is no second name, and the caller gets nullopt.
    EXPECT_EQ(TransferEngine::besidePath(QStringLiteral("/Deck/A001.mov"), QString()), std::nullopt);
    EXPECT_EQ(
        TransferEngine::besidePath(QStringLiteral("/Deck/A001.mov"), QStringLiteral("2024-03-15 14:30")),
        std::nullopt);
}

// A landing name must fit the 255 bytes a file system or FTP server allows a name, in whole
// characters: a name of three- or four-byte characters is shortened by its bytes, never inside a
// character, and a second copy's name beside it fits too.
TEST(LandingNames, LongNamesOfEveryScriptFitInWholeCharacters)
{
    // Sizes are measured in UTF-8 bytes, since QString counts UTF-16 units. The assertion inside
    // leaves only this lambda, so the remaining cases still run.
    const auto fits = [](const QString &name) {
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        EXPECT_TRUE(name.isValidUtf16()) << name.toStdString();
        const auto beside = TransferEngine::besidePath(name, QStringLiteral("20240315143005"));
        ASSERT_TRUE(beside.has_value());
        EXPECT_LE(beside->toUtf8().size(), 255) << beside->toStdString();
    };
    struct Case {
        QString piece;
        qsizetype count;
    };
    // Each name must be long enough to be shortened, or the check of its tail fails. That happens
    // below 255 bytes too: 101 times é plus .mov is only 206.
    const QList<Case> cases{
        {QStringLiteral("x"), 250},  {QStringLiteral("é"), 101},  {QStringLiteral("日"), 70},
        {QStringLiteral("日"), 200}, {QStringLiteral("😀"), 51},   {QStringLiteral("😀"), 120},
        {QStringLiteral("a日"), 90}, {QStringLiteral("ab😀"), 60}, {QStringLiteral("é😀日"), 40},
    };
    for (const Case &c : cases) {
        const QString name = c.piece.repeated(c.count) + QStringLiteral(".mov");
        SCOPED_TRACE(name.toStdString());
        const QString safe = TransferEngine::safeLandingName(name);
        fits(safe);
        const QString tail = u'-' + TransferEngine::shortHash(name) + QStringLiteral(".mov");
        ASSERT_TRUE(safe.endsWith(tail));
        const QString kept = safe.chopped(tail.size());
        EXPECT_TRUE(name.startsWith(kept));
        EXPECT_LE(kept.toUtf8().size(), 120);
        // The next character may take two UTF-16 units. With é😀日, 13 pieces are 117 bytes and
        // another é makes 119; the emoji would make 123, so 119 is the most that fits.
        const qsizetype next = name[kept.size()].isHighSurrogate() ? 2 : 1;
        EXPECT_GT(name.left(kept.size() + next).toUtf8().size(), 120) << "keeps as much as fits";

        const QString folder = c.piece.repeated(c.count);
        // A long folder and a repeated path together force both the folder prefix and the hash
        // onto names that are already too long.
        const QStringList paths{u'/' + folder + u'/' + name, u'/' + name, QStringLiteral("/") + name};
        for (const QString &landing : TransferEngine::landingNames(paths))
            fits(landing);
    }
}

TEST(RowCoding, DeckLinesCleanAndSplitAtTheFirstTwoTabs)
{
    // Tabs and line breaks separate fields and rows, so inside a name they become spaces, with
    // \r\n giving just one.
    const QString text = encodeDecks({{"ID", "Deck\r\nA\tB", "10.0.0.1"}, {"ID2", "B", "h"}});
    EXPECT_EQ(text, QStringLiteral("ID\tDeck A B\t10.0.0.1\nID2\tB\th"));
    EXPECT_EQ(decodeDecks(text).at(0).name, QStringLiteral("Deck A B"));

    // A line without a tab is dropped, while a lone tab is a row of empty fields. Anything after
    // the second tab belongs to the third field, further tabs included.
    const QList<DeckRow> decoded = decodeDecks(QStringLiteral("a\tb\nnotab\n\t\nx\ty\tz\tmore\n\n"));
    ASSERT_EQ(decoded.size(), 3);
    EXPECT_EQ(decoded[0], (DeckRow{"a", "b", ""}));
    EXPECT_EQ(decoded[1], (DeckRow{"", "", ""}));
    EXPECT_EQ(decoded[2], (DeckRow{"x", "y", "z\tmore"}));
    EXPECT_TRUE(decodeDecks(std::nullopt).isEmpty());
}

TEST(RowCoding, ClipLinesRoundTripAndUnreadableLinesBecomeFailedRows)
{
    const ClipRow full{"A.mov",    100,    "failed why — because", -1, "20240315143005", "/srv/A (x).mov",
                       "/1/A.mov", "whole"};
    EXPECT_EQ(decodeRows(encodeRows({full, full})), (QList<ClipRow>{full, full}));

    // Four fields are the least a row needs. A missing path falls back to the name; the other
    // missing texts stay empty.
    const QList<ClipRow> four = decodeRows(QStringLiteral("n\t100\tqueued\t0"));
    EXPECT_EQ(four, (QList<ClipRow>{{"n", 100, "queued", 0, "", "", "n", ""}}));
    const QList<ClipRow> six = decodeRows(QStringLiteral("n\t1\tdone\t1\tm\t/p"));
    EXPECT_EQ(six.at(0).path, QStringLiteral("/p"));
    // On the line the path is the sixth field, although it is the seventh member of ClipRow.
    // Writing always produces eight fields, hence the two empty ones at the end.
    EXPECT_EQ(encodeRows(six), QStringLiteral("n\t1\tdone\t1\tm\t/p\t\t"));

    // A size with a leading blank, with a letter or left empty is not a number, and three fields
    // are too few.
    for (const QString &line : {QStringLiteral("n\t 12\tqueued\t0"), QStringLiteral("n\t12a\tqueued\t0"),
                                QStringLiteral("n\t\tqueued\t0"), QStringLiteral("n\t1\tqueued")}) {
        // The line is trimmed before it is split; otherwise the added tab and blank would give the
        // last case a fourth field.
        const QList<ClipRow> rows = decodeRows(QStringLiteral("  ") + line + QStringLiteral("\t "));
        ASSERT_EQ(rows.size(), 1);
        // The unreadable line is kept as the row's name and path, so it stays visible instead of
        // vanishing from the list.
        EXPECT_EQ(rows[0].name, line);
        EXPECT_EQ(rows[0].path, line);
        EXPECT_EQ(rows[0].state, QStringLiteral("failed this app could not read the deck's reply"));
    }
    EXPECT_TRUE(decodeRows(QStringLiteral("\n \t \n")).isEmpty());
}

// A deck's largest listing, names as long as allowed three folders deep, is read into the panel's
// rows without a second copy of its text on the way: at its peak the decoding holds little more
// than the rows it keeps.
TEST(RowCoding, TheLargestListingIsDecodedWithoutACopyOfItsText)
{
    QList<ClipRow> rows;
    const QString folders = QStringLiteral("/") + QString(255, u'f') + u'/' + QString(255, u'f') + u'/' +
        QString(255, u'f') + u'/';
    // Each name has 255 characters and each path 769 + 255 = 1024, so a row holds about 2.6 kB of
    // text at two bytes a character.
    for (int i = 0; i < 7100; ++i) {
        const QString name = QString::number(i).rightJustified(8, u'0') + QString(247, u'n');
        rows.append({name, 1'048'576, QStringLiteral("listed"), 0, QStringLiteral("20261201000001"),
                     QString(), folders + name, QString()});
    }
    const QString text = encodeRows(rows);
    // Freed before the measurement starts, so that releasing these rows cannot hide what the
    // decoding allocates.
    rows.clear();
    HeapRise heap;
    QList<ClipRow> decoded = decodeRows(text);
    const qint64 peak = heap.rise();
    ASSERT_EQ(decoded.size(), 7100);
    // The short state text is not counted here and has to fit in the margin allowed below.
    const qint64 kept =
        std::accumulate(decoded.begin(), decoded.end(), qint64(0), [](qint64 sum, const ClipRow &row) {
            return sum + 2 * (row.name.size() + row.path.size() + row.modified.size()) +
                qint64(sizeof(ClipRow));
        });
    std::cout << "[   held   ] decoding " << text.size() * 2 / 1000 << " kB of rows: " << peak / 1000
              << " kB at the peak, the rows " << kept / 1000 << " kB\n";
    // The rows' texts, their records and each text's block: a fifth more than their characters.
    EXPECT_LE(peak, kept * 6 / 5);
}

TEST(RowCoding, StampsSpeedsAndFolderNames)
{
    const QDateTime expected(QDate(2024, 3, 15), QTime(14, 30, 5), QTimeZone::utc());
    EXPECT_EQ(recordedAt(QStringLiteral("20240315143005")), expected);
    EXPECT_EQ(recordedAt(QStringLiteral("20240315143005123")), expected);
    // In turn: a dash among the digits, only 13 digits, a blank in the middle, and month 13. Extra
    // digits after the fourteenth are ignored, as the check above shows.
    for (const QString &bad : {QStringLiteral("2024-0315143005"), QStringLiteral("2024031514300"),
                               QStringLiteral("20240315 143005"), QStringLiteral("20241345143005")}) {
        EXPECT_EQ(recordedAt(bad), std::nullopt) << bad.toStdString();
        // A stamp that cannot be read is shown as it came rather than hidden.
        EXPECT_EQ(formatStamp(bad), bad);
    }
    EXPECT_NE(formatStamp(QStringLiteral("20240315143005")), QStringLiteral("20240315143005"));

    EXPECT_EQ(formatSpeed(0), QStringLiteral("—"));
    EXPECT_EQ(formatSpeed(-3), QStringLiteral("—"));
    // NaN compares false with every number, so a plain test for zero or less would let it through.
    EXPECT_EQ(formatSpeed(std::nan("")), QStringLiteral("—"));
    EXPECT_TRUE(formatSpeed(0.5).endsWith(QStringLiteral("/s")));
    EXPECT_TRUE(formatSpeed(0.5).startsWith(u'0'));
    // The expected text is built with QLocale because the decimal sign depends on the machine's
    // settings.
    EXPECT_EQ(formatSpeed(12'500'000),
              QLocale().formattedDataSize(12'500'000, 1, QLocale::DataSizeSIFormat) + "/s");
    // A whole amount reads as the panel's other byte counts do, without a decimal.
    EXPECT_EQ(formatSpeed(650'000'000), formatBytes(650'000'000) + "/s");
    EXPECT_FALSE(formatSpeed(650'000'000).contains(QLocale().decimalPoint()))
        << formatSpeed(650'000'000).toStdString();

    // The name is the last part of the path with its trailing slash removed; the root has no such
    // part and stays "/".
    const QMap<QString, QString> settings{{"xfer.deck.D1.folder", "/srv/media/Deck A/"},
                                          {"xfer.deck.D2.folder", "/"}};
    EXPECT_EQ(deckFolderName("D1", settings), QStringLiteral("Deck A"));
    EXPECT_EQ(deckFolderName("D2", settings), QStringLiteral("/"));
    EXPECT_EQ(deckFolderName("D3", settings), QString());
    EXPECT_EQ(deckChecking("D1"), QStringLiteral("xfer.deck.D1.checking"));
}
