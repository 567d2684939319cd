// The abbreviated date style, alone and with the short time, in a few locales' own orders.
#include "ui/design/DateText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

namespace {

TEST(DateText, AbbreviatesTheMonthAndDropsTheWeekdayInTheLocalesOrder)
{
    const QDateTime at(QDate(2026, 12, 18), QTime(14, 5, 37));
    const struct {
        QLocale locale;
        QString date;
        QString withTime;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "18 Dec 2026", "18 Dec 2026, 14:05"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Dec 18, 2026", "Dec 18, 2026, 2:05 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "18. Dez. 2026", "18. Dez. 2026, 14:05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(DateText::abbreviated(at.date(), c.locale), c.date);
        // Newer locale data puts a narrow no-break space before "PM"; either reads the same.
        EXPECT_EQ(DateText::abbreviatedWithShortTime(at, c.locale).replace(u'\u202f', u' '), c.withTime);
    }
}

} // namespace
