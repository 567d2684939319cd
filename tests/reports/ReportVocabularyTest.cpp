#include "core/Preferences.h"
#include "reports/AppIdentity.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ReportContext.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(ReportContext, SummaryIsTheFirstLineCutAfter120Characters)
{
    const QString accented = QStringLiteral("e\u0301");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x91\x8D");
    const struct {
        QString message;
        QString summary;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("\n\r\n  first\nsecond"), QStringLiteral("  first")},
        {QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n")},
        {QString(200, u'x'), QString(120, u'x')},
        {accented.repeated(130), accented.repeated(120)},
        {emoji.repeated(121) + QStringLiteral("\u2028tail"), emoji.repeated(120)},
    };
    for (const auto &c : cases) {
        ReportContext context;
        context.message = c.message;
        EXPECT_EQ(context.suggestedSummary(), c.summary) << c.message.toStdString();
    }
}

TEST(ReportContext, ErrorEqualityAndJson)
{
    ReportContext context;
    context.operation = QStringLiteral("import");
    context.message = QStringLiteral("failed");
    EXPECT_FALSE(context.isError());
    context.errorCode = QStringLiteral("import.failed");
    EXPECT_TRUE(context.isError());

    ReportContext other = context;
    other.deviceKind = QStringLiteral("Router");
    EXPECT_NE(context, other);
    other = context;
    other.occurredAt = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    EXPECT_NE(context, other);
    EXPECT_EQ(ReportContext::fromJson(other.toJson()), other);

    QJsonObject object = context.toJson();
    EXPECT_FALSE(object.contains(u"occurredAt"));
    EXPECT_EQ(ReportContext::fromJson(object), context);
    object.insert(QStringLiteral("source"), QStringLiteral("elsewhere"));
    EXPECT_FALSE(ReportContext::fromJson(object));
    object = context.toJson();
    object.remove(QStringLiteral("message"));
    EXPECT_FALSE(ReportContext::fromJson(object));
    EXPECT_FALSE(reportSeverityNames.fromRaw(u"severe"));
}

TEST(AppIdentity, InfoHasEightLinuxEntries)
{
    const auto info = AppIdentity::info();
    EXPECT_EQ(info.size(), 8);
    EXPECT_EQ(info.value(QStringLiteral("platform")), QStringLiteral("Linux"));
    EXPECT_EQ(info.value(QStringLiteral("arch")), AppIdentity::architecture());
    EXPECT_TRUE(info.contains(QStringLiteral("timezone")));
    // The firmware's model name, or nothing where it names none: never a made-up name.
    QFile product(QStringLiteral("/sys/class/dmi/id/product_name"));
    const QString expected =
        product.open(QIODevice::ReadOnly) ? QString::fromUtf8(product.readLine(256)).trimmed() : QString();
    EXPECT_EQ(info.value(QStringLiteral("model")), expected);
}

TEST(DiagnosticsIdentity, CreatedOnceAndRenewedAfterRemoval)
{
    Preferences::settings()->remove(QStringLiteral("diagnosticsInstallID"));
    const QString first = DiagnosticsIdentity::installID();
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(DiagnosticsIdentity::installID(), first);
    Preferences::settings()->remove(QStringLiteral("diagnosticsInstallID"));
    EXPECT_NE(DiagnosticsIdentity::installID(), first);
}
