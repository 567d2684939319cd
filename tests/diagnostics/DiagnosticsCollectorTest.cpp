#include "diagnostics/DiagnosticsCollector.h"
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/CrashStore.h"
#include "diagnostics/Redactor.h"
#include "routelog/ActivityLog.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

DiagnosticsProvider fixed(const char *id, int order, bool hasSection = true, QSemaphore *gate = nullptr)
{
    return {QString::fromLatin1(id), QStringLiteral("Title ") + QString::fromLatin1(id), order, 2.5,
            [id, hasSection, gate](const DiagnosticsRequest &) -> std::optional<DiagnosticSection> {
                if (gate)
                    gate->acquire();
                if (!hasSection)
                    return std::nullopt;
                return DiagnosticSection{QString::fromLatin1(id), {}, {}, {}, {}, {}};
            }};
}

QStringList idsOf(const DiagnosticsBundle &bundle)
{
    QStringList ids;
    for (const DiagnosticSection &section : bundle.sections)
        ids.append(section.id);
    return ids;
}

DiagnosticsRequest request(ReportKind kind,
                           std::shared_ptr<const Redactor> redactor = std::make_shared<Redactor>())
{
    return {kind, ReportContext::menu(), QStringLiteral("r-1"), std::move(redactor)};
}

std::optional<DiagnosticSection> sectionOf(const DiagnosticsProvider &provider,
                                           const DiagnosticsRequest &request)
{
    return provider.collect(request);
}

} // namespace

TEST(DiagnosticsCollector, SectionsInProviderOrderAndALateOneNoted)
{
    EXPECT_TRUE(
        TestSupport::run(DiagnosticsCollector().collect(request(ReportKind::bug))).sections.isEmpty());

    FakeClock clock;
    Clock::install(&clock);
    QSemaphore slow;
    DiagnosticsCollector collector({fixed("nine", 9), fixed("zero", 0), fixed("none", 2, false),
                                    fixed("four", 4), fixed("late", 5, true, &slow)});
    collector.registerProvider(fixed("four", 4, true));
    std::optional<DiagnosticsBundle> bundle;
    auto task = TestSupport::store(collector.collect(request(ReportKind::bug)), &bundle);
    // Every provider but the slow one has answered before its limit.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return DiagnosticsCollector::workers().activeThreadCount() <= 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bundle);
    clock.advance(2500);
    EXPECT_TRUE(QTest::qWaitFor([&bundle] { return bundle.has_value(); }, 5000));
    slow.release(); // the late result comes after all and is dropped
    Clock::install(nullptr);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(idsOf(*bundle), (QStringList{"zero", "four", "late", "nine"}));
    EXPECT_EQ(
        bundle->sections[2],
        (DiagnosticSection{QStringLiteral("late"), QStringLiteral("Title late"), QString(), std::nullopt,
                           std::nullopt, QStringLiteral("Not collected: it took longer than 2 seconds.")}));
    DiagnosticsCollector::workers().waitForDone();
}

namespace {

// The newest line of the application log that begins with `start`; none when there is none.
std::optional<LogEntry> newestLogLine(const QString &start)
{
    const QList<LogEntry> lines = AppLog::shared().recent(std::nullopt, LogLevel::debug, 2000);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->message.startsWith(start))
            return *it;
    }
    return std::nullopt;
}

} // namespace

// A collection ends with one debug line of the feedback area that counts the bundle's sections (a
// late one's note among them, a provider with nothing to show not) and gives the time it took.
TEST(DiagnosticsCollector, ACollectionLogsItsSectionsAndTime)
{
    FakeClock clock;
    Clock::install(&clock);
    QSemaphore slow;
    DiagnosticsCollector collector(
        {fixed("shown", 1), fixed("nothing", 2, false), fixed("late", 3, true, &slow)});
    std::optional<DiagnosticsBundle> bundle;
    auto task = TestSupport::store(collector.collect(request(ReportKind::bug)), &bundle);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return DiagnosticsCollector::workers().activeThreadCount() <= 1; }, 5000));
    clock.advance(2500);
    EXPECT_TRUE(QTest::qWaitFor([&bundle] { return bundle.has_value(); }, 5000));
    slow.release();
    Clock::install(nullptr);
    DiagnosticsCollector::workers().waitForDone();
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->sections.size(), 2);
    const std::optional<LogEntry> line = newestLogLine(QStringLiteral("diagnostics: "));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->message.toStdString(), "diagnostics: 2 sections in 2500 ms");
    EXPECT_EQ(line->level, LogLevel::debug);
    EXPECT_EQ(line->subsystem, LogSubsystem::feedback);
    EXPECT_FALSE(line->correlationID);
}

TEST(BuiltInDiagnostics, LedgerActivityAndLogSections)
{
    // Later than every row other tests left in the shared ledger, so the newest rows are these.
    FakeClock clock(QDateTime::currentDateTimeUtc().addSecs(3600));
    Clock::install(&clock);
    // A category of this run's own, so that a run before it in this process counted none of its rows.
    static int run = 0;
    const QString category = QStringLiteral("config-%1").arg(++run);
    for (int i = 0; i < 35; ++i, clock.advance(1000))
        ErrorReporter::shared().record(category, QStringLiteral("c"), QStringLiteral("op%1").arg(i),
                                       QStringLiteral("at 10.0.0.1"), ReportableError::Expectation::expected,
                                       QString(), LogSubsystem::config);
    for (int i = 0; i < 50; ++i)
        ActivityLog::shared().note(
            ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), QString(),
            QStringLiteral("A001_%1").arg(i, 2, 10, QLatin1Char('0')), ActivityLogEntry::Phase::streaming,
            QStringLiteral("A001_%1 stopped").arg(i, 2, 10, QLatin1Char('0')), QString());
    Clock::install(nullptr);
    AppLog::debug(LogSubsystem::app, QStringLiteral("a debug line")); // the log reads the last day

    const auto redactor = std::make_shared<Redactor>(
        Redactor::Secrets{{}, {{QStringLiteral("Deck A"), QStringLiteral("Device 1 (HyperDeck)")}}});
    const auto errors = sectionOf(BuiltInDiagnostics::errors(), request(ReportKind::bug, redactor));
    ASSERT_TRUE(errors && errors->entries);
    EXPECT_EQ(errors->entries->size(), 30);
    EXPECT_EQ(errors->entries->first().message.left(10), QStringLiteral("c during o"));
    EXPECT_TRUE(errors->entries->last().message.startsWith(u"c during op34, 1\u00D7 since "));
    EXPECT_TRUE(errors->entries->last().message.endsWith(u": at address 1 (private)"));
    EXPECT_EQ(errors->entries->last().level, QStringLiteral("warning"));

    const auto activity = sectionOf(BuiltInDiagnostics::activity(), request(ReportKind::bug, redactor));
    ASSERT_TRUE(activity && activity->entries);
    EXPECT_EQ(activity->entries->size(), 40);
    EXPECT_EQ(activity->entries->last().message,
              QStringLiteral("clipFailed [streaming] Device 1 (HyperDeck): [clip] stopped"));
    EXPECT_TRUE(activity->entries->last().correlationID->startsWith(u"a-"));

    const auto bugLog = sectionOf(BuiltInDiagnostics::log(), request(ReportKind::bug));
    const auto slowLog = sectionOf(BuiltInDiagnostics::log(), request(ReportKind::performance));
    auto hasDebug = [](const std::optional<DiagnosticSection> &s) {
        return s && s->entries &&
            std::ranges::any_of(*s->entries, [](const auto &e) { return e.message == u"a debug line"; });
    };
    EXPECT_FALSE(hasDebug(bugLog));
    EXPECT_TRUE(hasDebug(slowLog));
}

TEST(BuiltInDiagnostics, ContextAppAndPerformance)
{
    EXPECT_FALSE(sectionOf(BuiltInDiagnostics::context(), request(ReportKind::bug)));
    DiagnosticsRequest fromSettings = request(ReportKind::feature);
    fromSettings.context.source = ReportSource::settings;
    EXPECT_EQ(sectionOf(BuiltInDiagnostics::context(), fromSettings)->items,
              (QList<DiagnosticSection::Item>{{QStringLiteral("Started from"), QStringLiteral("settings")}}));
    EXPECT_FALSE(sectionOf(BuiltInDiagnostics::performance(), fromSettings));

    const auto app = sectionOf(BuiltInDiagnostics::app(), request(ReportKind::bug));
    ASSERT_TRUE(app && app->items);
    QMap<QString, QString> items;
    for (const auto &item : *app->items)
        items.insert(item.key, item.value);
    EXPECT_TRUE(items.value(QStringLiteral("System")).startsWith(u"Linux "));
    EXPECT_EQ(items.value(QStringLiteral("Thermal state")), QStringLiteral("unknown"));
    EXPECT_EQ(items.value(QStringLiteral("Report id")), QStringLiteral("r-1"));
    EXPECT_TRUE(items.contains(QStringLiteral("Memory available")));

    // The crash store's daily metrics close the performance section, in key order.
    CrashStore::shared().setLatestMetrics({{QStringLiteral("Peak memory"), QStringLiteral("1.2 GB")},
                                           {QStringLiteral("CPU time"), QStringLiteral("40 s")}});
    const auto performance = sectionOf(BuiltInDiagnostics::performance(), request(ReportKind::bug));
    ASSERT_TRUE(performance && performance->items);
    const QList<DiagnosticSection::Item> &probe = *performance->items;
    ASSERT_GE(probe.size(), 4);
    EXPECT_EQ(probe.first().key, QStringLiteral("Main thread answers in"));
    EXPECT_EQ(probe.mid(probe.size() - 2),
              (QList<DiagnosticSection::Item>{{QStringLiteral("CPU time"), QStringLiteral("40 s")},
                                              {QStringLiteral("Peak memory"), QStringLiteral("1.2 GB")}}));
    EXPECT_FALSE(
        std::ranges::any_of(probe, [](const auto &item) { return item.key == u"CPU over the last second"; }));
    CrashStore::shared().setLatestMetrics({});

    EXPECT_EQ(BuiltInDiagnostics::answerTimes({50, 2, 1, 4, 3}),
              QStringLiteral("3.0 ms typical, 50.0 ms worst of 5"));
    EXPECT_EQ(BuiltInDiagnostics::openFor(3599), QStringLiteral("59m 59s"));
    EXPECT_EQ(BuiltInDiagnostics::openFor(3600), QStringLiteral("1h 0m"));
    EXPECT_EQ(BuiltInDiagnostics::openFor(2 * 86'400 + 3 * 3600 + 300), QStringLiteral("2d 3h 5m"));
}
