#include "drivers/router/custom/CustomDeviceLog.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomDeviceLog, BytesRenderAsReadableText)
{
    const QString ff = QStringLiteral("\\xFF");
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\x41\x0D\xFF", 3), QStringLiteral("A\\r\\xFF")},
        {QByteArray("PWR\r"), QStringLiteral("PWR\\r")},
        {QByteArray("\x00\t\n\x7F\x1B ~", 7), QStringLiteral("\\0\\t\\n\\x7F\\x1B ~")},
        {QByteArray(128, '\xFF'), ff.repeated(128)},
        {QByteArray(129, '\xFF'), ff.repeated(128) % QStringLiteral("… (129 bytes)")},
        {QByteArray(300, '\xFF'), ff.repeated(128) % QStringLiteral("… (300 bytes)")},
        {QByteArray(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomDeviceLog::describe(c.bytes), c.text) << "case " << (&c - cases);
}

TEST(CustomDeviceLog, KeepsTheNewestEntriesWithinItsLimits)
{
    CustomDeviceLog log;
    for (int i = 0; i < 201; ++i)
        log.append(QString::number(i));
    ASSERT_EQ(log.lines().size(), 200);
    EXPECT_EQ(log.lines().first(), QStringLiteral("1"));

    const QString huge(70'000, QLatin1Char('x'));
    log.append(huge);
    EXPECT_EQ(log.lines(), QStringList{huge});
    log.append(QStringLiteral("next"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("next")});
}

TEST(CustomDeviceLog, PublishesTheWholeTranscriptOncePerBurst)
{
    FakeClock clock;
    Clock::install(&clock);
    CustomDeviceLog log;
    QList<QMap<QString, QString>> published;
    log.publish = [&](const QMap<QString, QString> &map) { published.append(map); };

    log.append(QStringLiteral("Connected."));
    clock.advance(50);
    log.append(QStringLiteral("→ PWR\\r"));
    clock.advance(99);
    EXPECT_TRUE(published.isEmpty());
    clock.advance(1);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(
        published[0],
        (QMap<QString, QString>{{QStringLiteral("custom.log"), QStringLiteral("Connected.\n→ PWR\\r")}}));

    log.append(QStringLiteral("← OK"));
    clock.advance(150);
    ASSERT_EQ(published.size(), 2);
    EXPECT_EQ(published[1].value(QStringLiteral("custom.log")), QStringLiteral("Connected.\n→ PWR\\r\n← OK"));
    Clock::install(nullptr);
}

} // namespace
