// A quiet text is drawn in the secondary label colour, and only the few the design gives a fainter
// voice in the tertiary one, each named as such. The palette's placeholder colour is the tertiary
// one under another name: a view that borrows it as "the quiet colour" draws a secondary text too
// faint, so views name their text colours from the design system instead. The check reads the
// views' sources; the design system itself sets the placeholder colour on the palette.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(QuietTextRule, ViewsNameTheirQuietColourInsteadOfBorrowingThePlaceholders)
{
    static const QRegularExpression borrowed(QStringLiteral(R"(\bQPalette::PlaceholderText\b)"));
    QStringList borrowers;
    for (const ViewSources::File &file : ViewSources::views()) {
        if (file.path.endsWith(u"ui/design/SystemColor.cpp"))
            continue;
        auto it = borrowed.globalMatch(file.text);
        while (it.hasNext())
            borrowers << file.where(it.next().capturedStart());
    }
    EXPECT_TRUE(borrowers.isEmpty()) << borrowers.join(u'\n').toStdString();
}
