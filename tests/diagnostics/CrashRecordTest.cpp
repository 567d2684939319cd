#include "diagnostics/CrashRecord.h"
#include "diagnostics/CrashParsers.h"
#include "diagnostics/Redactor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

CrashRecord withCrashedFrames(QList<CrashFrame> frames)
{
    CrashRecord record;
    record.appImage = QStringLiteral("vantrel");
    record.exceptionType = QStringLiteral("SIGSEGV");
    record.threads = {
        {false, QStringLiteral("other"), {{QStringLiteral("vantrel"), {}, 1, QStringLiteral("g()")}}},
        {true, QStringLiteral("main"), frames}};
    return record;
}

QByteArray ips(const QJsonObject &header, const QJsonObject &body)
{
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + QJsonDocument(body).toJson();
}

const QJsonObject header{{QStringLiteral("bug_type"), QStringLiteral("309")},
                         {QStringLiteral("bundleID"), QStringLiteral("org.vantrel.Vantrel")},
                         {QStringLiteral("timestamp"), QStringLiteral("2024-05-01 10:11:12.34 +0200")},
                         {QStringLiteral("os_version"), QStringLiteral("Linux 6.1.0 (x)")},
                         {QStringLiteral("incident_id"), QStringLiteral("A1")}};

QJsonObject thread(const QString &name, int frames)
{
    QJsonArray list;
    for (int i = 0; i < frames; ++i)
        list.append(QJsonObject{{QStringLiteral("imageIndex"), i == 0 ? 0 : 7},
                                {QStringLiteral("imageOffset"), i},
                                {QStringLiteral("symbol"), QStringLiteral("f")},
                                {QStringLiteral("symbolLocation"), 12}});
    return {{QStringLiteral("name"), name}, {QStringLiteral("frames"), list}};
}

} // namespace

TEST(CrashRecordTest, TitleNamesTheFirstOwnFunctionOfTheCrashedThread)
{
    const CrashFrame system{QStringLiteral("libc.so.6"), {}, 1, QStringLiteral("raise + 4")};
    const CrashFrame unnamed{QStringLiteral("vantrel"), {}, 2, QString()};
    const struct {
        QList<CrashFrame> frames;
        const char *title;
    } cases[] = {
        {{system, unnamed, {QStringLiteral("vantrel"), {}, 3, QStringLiteral("closure #1 in T.f() + 120")}},
         "SIGSEGV in T.f()"},
        {{{QStringLiteral("vantrel"), {}, 3, QStringLiteral("a in b in c + 4")}}, "SIGSEGV in c"},
        {{{QStringLiteral("vantrel"), {}, 3, QStringLiteral("plain")}}, "SIGSEGV in plain"},
        {{system, unnamed}, "SIGSEGV"}, // the other thread's own frame is never searched
    };
    for (const auto &c : cases)
        EXPECT_EQ(withCrashedFrames(c.frames).title(), QString::fromLatin1(c.title));
    CrashRecord writes;
    writes.kind = CrashRecord::Kind::diskWrites;
    EXPECT_EQ(writes.title(), QStringLiteral("disk writes"));
}

TEST(CrashRecordTest, StoredFormIsStrictAndPayloadRedactsOnlyFreeText)
{
    CrashRecord record =
        withCrashedFrames({{QStringLiteral("vantrel"), QStringLiteral("AB"), 42, QStringLiteral("f")}});
    record.occurredAt = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    record.reason = QStringLiteral("lost Studio A");
    record.threads[1].name = QStringLiteral("Studio A worker");
    record.breadcrumbs = {{record.occurredAt, LogLevel::warning, LogSubsystem::crash,
                           QStringLiteral("Studio A gone"), QStringLiteral("c-1")}};
    const auto back = CrashRecord::fromJson(record.toJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
    EXPECT_FALSE(record.toJson().contains(u"serverID"));

    QJsonObject diskWrites = record.toJson();
    diskWrites.insert(QStringLiteral("kind"), QStringLiteral("diskWrites"));
    EXPECT_FALSE(CrashRecord::fromJson(diskWrites).has_value());
    QJsonObject noImage = record.toJson();
    noImage.remove(QStringLiteral("appImage"));
    EXPECT_FALSE(CrashRecord::fromJson(noImage).has_value());

    const Redactor redactor({{}, {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")}}});
    const QJsonObject payload = record.payload(redactor, std::nullopt);
    EXPECT_FALSE(payload.contains(u"install_id"));
    const QJsonObject crash = payload.value(u"crash").toObject();
    EXPECT_EQ(crash.value(u"occurred_at").toString(), QStringLiteral("2024-05-01T08:30:00Z"));
    EXPECT_EQ(crash.value(u"exception").toObject().value(u"reason").toString(),
              QStringLiteral("lost Device 1 (ATEM)"));
    EXPECT_EQ(crash.value(u"threads").toArray()[1].toObject().value(u"name").toString(),
              QStringLiteral("Device 1 (ATEM) worker"));
    const QJsonObject crumb = crash.value(u"breadcrumbs").toArray()[0].toObject();
    EXPECT_EQ(crumb.value(u"message").toString(), QStringLiteral("Device 1 (ATEM) gone"));
    EXPECT_FALSE(crumb.contains(u"correlationID"));
    record.breadcrumbs.clear();
    EXPECT_FALSE(
        record.payload(redactor, QStringLiteral("i")).value(u"crash").toObject().contains(u"breadcrumbs"));
    EXPECT_EQ(record.payload(redactor, QStringLiteral("i")).value(u"install_id").toString(),
              QStringLiteral("i"));
}

TEST(CrashParsersTest, CrashReportFiles)
{
    QJsonObject body{
        {QStringLiteral("usedImages"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("vantrel")},
                                {QStringLiteral("uuid"), QStringLiteral("ab12")}}}},
        {QStringLiteral("threads"),
         QJsonArray{thread(QStringLiteral("zero"), 100), thread({}, 1),
                    QJsonObject{{QStringLiteral("queue"), QStringLiteral("q")}}}},
        {QStringLiteral("faultingThread"), 2},
        {QStringLiteral("asi"),
         QJsonObject{{QStringLiteral("b"), QJsonArray{QStringLiteral("y")}},
                     {QStringLiteral("a"), QStringLiteral("x")}}},
        {QStringLiteral("termination"), QJsonObject{{QStringLiteral("indicator"), QStringLiteral("z")}}}};
    auto record = CrashParsers::parseIPS(ips(header, body), QStringLiteral("org.vantrel.Vantrel"));
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->threads.size(), 2);
    EXPECT_TRUE(record->threads[0].crashed);
    EXPECT_EQ(record->threads[0].name, QStringLiteral("q"));
    EXPECT_EQ(record->threads[1].name, QStringLiteral("main"));
    ASSERT_EQ(record->threads[1].frames.size(), 64);
    EXPECT_EQ(record->threads[1].frames[0],
              (CrashFrame{QStringLiteral("vantrel"), QStringLiteral("AB12"), 0, QStringLiteral("f + 12")}));
    EXPECT_EQ(record->threads[1].frames[1].image, QStringLiteral("?"));
    EXPECT_EQ(record->reason, QStringLiteral("x\ny\nz"));
    EXPECT_EQ(record->osVersion, QStringLiteral("6.1.0"));
    EXPECT_EQ(record->incidentKey, QStringLiteral("ips:A1"));
    EXPECT_EQ(record->occurredAt, QDateTime(QDate(2024, 5, 1), QTime(8, 11, 12, 340), Qt::UTC));

    body.insert(QStringLiteral("faultingThread"), 5);
    record = CrashParsers::parseIPS(ips(header, body), QStringLiteral("org.vantrel.Vantrel"));
    ASSERT_EQ(record->threads.size(), 1);
    EXPECT_FALSE(record->threads[0].crashed);

    QJsonObject numeric = header;
    numeric.insert(QStringLiteral("bug_type"), 309);
    EXPECT_FALSE(CrashParsers::parseIPS(ips(numeric, body), QStringLiteral("org.vantrel.Vantrel")));
    EXPECT_FALSE(CrashParsers::parseIPS(ips(header, body), QStringLiteral("other")));
    EXPECT_FALSE(CrashParsers::parseIPS("{}", QStringLiteral("org.vantrel.Vantrel")));
    const QByteArray whole = ips(header, body);
    for (qsizetype cut = 0; cut < whole.size(); cut += 7) // truncated files never crash the reader
        CrashParsers::parseIPS(whole.left(cut), QStringLiteral("org.vantrel.Vantrel"));
}

TEST(CrashParsersTest, DatesVersionsAndSignalNames)
{
    EXPECT_EQ(CrashParsers::ipsDate(QStringLiteral("2024-05-01 10:11:12 +0200")),
              QDateTime(QDate(2024, 5, 1), QTime(8, 11, 12), Qt::UTC));
    EXPECT_EQ(CrashParsers::ipsDate(QStringLiteral("2024-05-01 10:11:12.3456 -0100")),
              QDateTime(QDate(2024, 5, 1), QTime(11, 11, 12, 345), Qt::UTC));
    EXPECT_FALSE(CrashParsers::ipsDate(QStringLiteral("2024-05-01T10:11:12 +0200")));
    EXPECT_FALSE(CrashParsers::ipsDate(std::nullopt));
    EXPECT_EQ(CrashParsers::osVersion(QString()), QString());
    EXPECT_EQ(CrashParsers::osVersion(QStringLiteral("no number")), QStringLiteral("no number"));
    const std::pair<std::optional<int>, const char *> names[] = {
        {std::nullopt, ""}, {6, "SIGABRT"}, {7, "SIGBUS"}, {10, "SIGUSR1"}, {11, "SIGSEGV"}, {99, "SIG99"}};
    for (const auto &[number, name] : names)
        EXPECT_EQ(CrashParsers::signalName(number), QString::fromLatin1(name));
}
