#include "diagnostics/DiagnosticsBundle.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
const QDateTime start(QDate(2025, 3, 5), QTime(14, 7, 9), Qt::UTC);

DiagnosticSection logSection(const QString &id, int count)
{
    DiagnosticSection section{id,
                              QStringLiteral("Log"),
                              QStringLiteral("Why."),
                              std::nullopt,
                              QList<DiagnosticSection::Entry>(),
                              QStringLiteral("old note")};
    for (int i = 0; i < count; ++i)
        section.entries->append({start.addSecs(i), QStringLiteral("info"), QStringLiteral("app"),
                                 QStringLiteral("line %1 at a/b").arg(i), std::nullopt});
    return section;
}

qsizetype entriesAfterEncoding(const DiagnosticsBundle &bundle, qint64 limit, int section)
{
    const auto decoded = DiagnosticsBundle::fromJson(QJsonDocument::fromJson(bundle.encoded(limit)).object());
    EXPECT_TRUE(decoded.has_value());
    return decoded ? decoded->sections[section].entries->size() : -1;
}
} // namespace

TEST(DiagnosticsBundle, TrimmingDropsTheOldestThirdPerPass)
{
    const DiagnosticsBundle bundle{1, start, {logSection(QStringLiteral("log"), 400)}};
    const QByteArray whole = bundle.encoded(1 << 30);
    EXPECT_EQ(bundle.encoded(whole.size()), whole);
    EXPECT_TRUE(whole.contains("\"generated_at\":\"2025-03-05T14:07:09Z\""));
    EXPECT_TRUE(whole.contains("a/b"));

    // Each limit is met after one more pass: 400, 266, 177, 118, 78, 52, 34, 22, 14 entries.
    const qsizetype expected[] = {266, 177, 118, 78, 52, 34, 22, 14};
    DiagnosticsBundle shorter = bundle;
    for (qsizetype keep : expected) {
        shorter.sections[0].entries->remove(0, shorter.sections[0].entries->size() - keep);
        shorter.sections[0].note = QStringLiteral("Older entries were left out to keep the report small.");
        const QByteArray fits = QJsonDocument(shorter.toJson()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(bundle.encoded(fits.size()), fits) << keep;
        // The reviewed bundle is the one encoded.
        const DiagnosticsBundle::Trimmed trimmed = bundle.trimmed(fits.size());
        EXPECT_EQ(trimmed.bundle, shorter) << keep;
        EXPECT_EQ(trimmed.data, fits) << keep;
    }
    EXPECT_EQ(entriesAfterEncoding(bundle, 0, 0), 14); // nothing over 20 is left to trim
    EXPECT_EQ(bundle.sections[0].entries->size(), 400); // the bundle itself is untouched

    const DiagnosticsBundle two{1,
                                start,
                                {logSection(QStringLiteral("a"), 300), logSection(QStringLiteral("b"), 20),
                                 logSection(QStringLiteral("c"), 45)}};
    const auto decoded = DiagnosticsBundle::fromJson(QJsonDocument::fromJson(two.encoded(0)).object());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sections[1], two.sections[1]); // 20 entries keep their note too
    EXPECT_EQ(decoded->sections[2].entries->size(), 20);
    const DiagnosticsBundle items{1,
                                  start,
                                  {{QStringLiteral("app"), QStringLiteral("App"), QString(),
                                    QList<DiagnosticSection::Item>{{QStringLiteral("k"), QString(500, u'v')}},
                                    std::nullopt, std::nullopt}}};
    EXPECT_FALSE(items.encoded(10).contains("note"));
}

// A section too long to reach 20 entries in 20 passes is sent as the twentieth pass leaves it:
// 100,000 entries cut by a third twenty times keep 29, where a twenty-first pass would keep 19.
TEST(DiagnosticsBundle, TrimmingStopsAfterTwentyPasses)
{
    const DiagnosticsBundle huge{1, start, {logSection(QStringLiteral("log"), 100'000)}};
    const DiagnosticsBundle::Trimmed trimmed = huge.trimmed(0);
    const QList<DiagnosticSection::Entry> &kept = *trimmed.bundle.sections[0].entries;
    ASSERT_EQ(kept.size(), 29);
    EXPECT_EQ(kept.last(), huge.sections[0].entries->last()) << "the newest entries are the ones kept";
    EXPECT_EQ(trimmed.bundle.sections[0].note,
              QStringLiteral("Older entries were left out to keep the report small."));
    EXPECT_EQ(entriesAfterEncoding(huge, 0, 0), 29);
}

TEST(DiagnosticsBundle, TextExcludingAndJson)
{
    DiagnosticSection app{QStringLiteral("app"),
                          QStringLiteral("App"),
                          QStringLiteral("p"),
                          QList<DiagnosticSection::Item>{{QStringLiteral("Version"), QStringLiteral("2.1")}},
                          std::nullopt,
                          std::nullopt};
    DiagnosticSection log = logSection(QStringLiteral("log"), 2);
    (*log.entries)[1].correlationID = QStringLiteral("c-1");
    const DiagnosticsBundle bundle{1, start, {app, log}};
    EXPECT_EQ(bundle.text(),
              QStringLiteral("\u25A0 App\n  Version: 2.1\n\n"
                             "\u25A0 Log\n  (old note)\n"
                             "  2025-03-05T14:07:09Z  info  app  line 0 at a/b\n"
                             "  2025-03-05T14:07:10Z  info  app  line 1 at a/b  [c-1]\n\n"));
    EXPECT_EQ(DiagnosticsBundle{}.text(), QString());
    EXPECT_EQ(bundle.excluding({QStringLiteral("log"), QStringLiteral("nope")}).sections, QList{app});

    QJsonObject json = app.toJson();
    EXPECT_FALSE(json.contains(u"entries"));
    EXPECT_EQ(DiagnosticSection::fromJson(json), app);
    json.remove(QStringLiteral("purpose"));
    EXPECT_FALSE(DiagnosticSection::fromJson(json));
}
