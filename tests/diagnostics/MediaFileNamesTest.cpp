#include "diagnostics/MediaFileNames.h"
#include "diagnostics/Redactor.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The pattern the names were once found with, for comparison: its reading is the rule's.
QString byPattern(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:[A-Z0-9][^\\s/\\\\:\"'<>]* ){0,6}[^\\s/\\\\:\"'<>\\[]+\\."
                       "(mov|mp4|mxf|m4v|mkv|avi|mts|braw|r3d|ari|dng|wav|aif|aiff|mp3|m4a|png|jpe?g|heic|"
                       "tiff?)\\b"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(pattern, QStringLiteral("[media file]"));
}

} // namespace

TEST(MediaFileNames, ReadsNamesAsThePatternDid)
{
    const char *const cases[][2] = {
        {"clip: My Big Day A001.mov saved", "clip: [media file] saved"},
        {"a b c d e f g h.mov", "a [media file]"}, // six words at most before the last
        {"x/clip.MOV.bak and A001.braw.", "x/[media file]."},
        {"[Cam A] take.mxf", "[[media file]"},
        {"v1.2.mp4x 3.JPEG_ file.tif", "[media file]"},
        {"a:.mov .wav b.wav", "a:.mov .[media file]"},
        {"a.mov_ b.MP4 ", "[media file] "},
        {"Day 1\nclip.m4a", "Day 1\n[media file]"},
    };
    for (const auto &[text, hidden] : cases)
        EXPECT_EQ(MediaFileNames::hide(QString::fromUtf8(text)), QString::fromUtf8(hidden)) << text;

    // Every string of these characters up to a few words long reads as the pattern reads it.
    const QString alphabet =
        QStringLiteral("aAZ9 . ./[:'_-mtsfiMOVpg4\\\"<\t\u00E9\u017F\u212A\u00A0\u2028\u0660\n\U0001D400");
    QRandomGenerator random(73);
    for (int round = 0; round < 20'000; ++round) {
        QString text;
        for (int length = random.bounded(24); length > 0; --length) {
            const qsizetype at = random.bounded(alphabet.size());
            if (alphabet.at(at).isSurrogate())
                text += QStringLiteral("\U0001D400");
            else
                text += alphabet.at(at);
        }
        for (const char *extension : {"mov", "MTS", "tiff", "jpe"}) {
            qsizetype at = random.bounded(text.size() + 1);
            if (at < text.size() && text.at(at).isLowSurrogate())
                ++at; // the redactor hands over whole characters only
            text.insert(at, QLatin1StringView(extension));
        }
        ASSERT_EQ(MediaFileNames::hide(text), byPattern(text)) << text.toStdString();
    }
}

// A run without white space costs what it is long; the pattern took 0.8, 3.2 and 12.5 s for
// "a." repeated over 10, 20 and 40 KB.
TEST(MediaFileNames, ARunWithoutSpacesCostsItsLength)
{
    const auto hideRun = [](qsizetype bytes) {
        const QString run = QStringLiteral("a.").repeated(bytes / 2);
        EXPECT_EQ(MediaFileNames::hide(run), run);
    };
    EXPECT_TRUE(TestSupport::costGrowsLinearly(hideRun, 40 * 1024));
    const double start = TestSupport::threadCpuMs();
    const QString run =
        QStringLiteral("A1 ") + QStringLiteral("a.").repeated(40 * 1024) + QStringLiteral(".mov");
    EXPECT_EQ(Redactor().redact(run), QStringLiteral("[media file]"));
    EXPECT_LT(TestSupport::threadCpuMs() - start, 500.0);
}
