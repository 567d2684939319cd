#include "core/Preferences.h"
#include "reports/AppIdentity.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ReportContext.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/personality.h>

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

// The build's architecture, not the one the process finds itself running as: under a 32-bit
// personality the kernel calls the machine i686, and the reports still name the build's.
TEST(AppIdentity, NamesTheBuildsArchitectureWhateverTheMachineSays)
{
    const QString native = QSysInfo::currentCpuArchitecture();
    const int previous = ::personality(0xffffffff);
    ASSERT_NE(previous, -1);
    if (::personality(PER_LINUX32) == -1)
        GTEST_SKIP() << "this machine refuses a 32-bit personality";
    const QString machine = QSysInfo::currentCpuArchitecture();
    const QString named = AppIdentity::architecture();
    const QString inInfo = AppIdentity::info().value(QStringLiteral("arch"));
    ::personality(previous);
    if (machine == native)
        GTEST_SKIP() << "this machine has no 32-bit personality to run under";
    EXPECT_EQ(named, native);
    EXPECT_EQ(inInfo, native);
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
