// Work under way is shown by the design system's one busy indicator, the spinner, in every view:
// no view draws its own endless progress bar. The check reads the views' sources.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(BusyIndicatorRule, ViewsShowWorkWithTheSpinner)
{
    static const QRegularExpression bar(QStringLiteral(R"(\bQProgressBar\b)"));
    QStringList bars;
    for (const ViewSources::File &file : ViewSources::views()) {
        if (const QRegularExpressionMatch match = bar.match(file.text); match.hasMatch())
            bars << file.where(match.capturedStart());
    }
    EXPECT_TRUE(bars.isEmpty()) << bars.join(u'\n').toStdString();
}
