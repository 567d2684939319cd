// Text follows the desktop's text size: a view sizes its fonts from the text styles, or from a size
// given for the default text size and grown with it, never at a fixed pixel or point size. The
// check reads the views' sources, so it also reaches text drawn as prepared glyphs, which the
// rendered check cannot read. The application font's own base size is set in one place, and the
// crosspoint matrix sets its labels at the sizes its fixed header and cell metrics are made for.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(TextSizeRule, ViewsSetNoFixedFontSize)
{
    static const QRegularExpression fixed(QStringLiteral(
        R"(Font::system\(\s*[0-9.]+\s*[,)]|set(Pixel|Point)Size(F)?\(\s*[0-9.]+\s*\)|font-size\s*:\s*[0-9.]+\s*(px|pt))"));
    const QStringList own{QStringLiteral("src/ui/design/Font.cpp"),
                          QStringLiteral("src/ui/panel/MatrixMetrics.cpp"),
                          QStringLiteral("src/ui/panel/MatrixPainter.cpp")};
    QStringList found;
    for (const ViewSources::File &file :
         ViewSources::views({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        for (auto it = fixed.globalMatch(file.text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (!own.contains(file.path))
                found << file.where(match.capturedStart()) + u' ' + match.captured();
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
