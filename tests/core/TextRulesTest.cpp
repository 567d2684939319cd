#include "core/TextRules.h"

#include <QStringList>
#include <gtest/gtest.h>

// Every newline character breaks a line, a CR and LF pair once, for whatever counts, shows or
// reads a text's lines.
TEST(TextRules, EveryNewlineCharacterBreaksALineOnce)
{
    for (const QString lineBreak : {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        const std::string shown = lineBreak.toUtf8().toHex().toStdString();
        const QString text = lineBreak + "Cam 1" + lineBreak + lineBreak + "Cam 2" + lineBreak;
        QStringList lines;
        eachTextLine(text, [&](QStringView line) { lines.append(line.toString()); });
        EXPECT_EQ(lines, (QStringList{"Cam 1", "Cam 2"})) << shown;
        EXPECT_EQ(firstTextLine(text), u"Cam 1") << shown;
        EXPECT_EQ(withLineFeeds(text), QStringLiteral("\nCam 1\n\nCam 2\n")) << shown;
    }
    EXPECT_EQ(firstTextLine(u"\r\n\r\n"), QString());
    EXPECT_EQ(withLineFeeds(QStringLiteral("\r\r\n\n")), QStringLiteral("\n\n\n"));
}
