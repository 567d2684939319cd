#include "diagnostics/FeedbackDocument.h"
#include "diagnostics/Redactor.h"
#include "reports/AppIdentity.h"
#include "reports/DiagnosticsIdentity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const Redactor &studioRedactor()
{
    static const Redactor redactor({{}, {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")}}});
    return redactor;
}

FeedbackDocument problem()
{
    FeedbackDocument document;
    document.id = QStringLiteral("0f5a3c1e-8d2b-4c6a-9e7f-1a2b3c4d5e6f");
    document.kind = ReportKind::bug;
    document.summary = QStringLiteral("  Studio A drops its tally  ");
    document.details = QStringLiteral("After a take on Studio A at 10.0.0.7, password=hunter2 was shown.");
    document.why = QStringLiteral("typed under another kind");
    document.severity = ReportSeverity::high;
    document.context.source = ReportSource::error;
    document.context.errorCode = QStringLiteral("E/42");
    document.context.message = QStringLiteral("never written");
    return document;
}

QJsonObject parsed(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

TEST(FeedbackDocument, ProblemReportWithoutDiagnostics)
{
    FeedbackDocument document = problem();
    document.attachments = {{QStringLiteral("a/b.png"), "abc"}};
    const QByteArray bytes = document.encoded(studioRedactor());

    EXPECT_TRUE(bytes.startsWith(R"({"app":"vantrel","app_info":{"build":)")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(R"("attachments":[{"name":"a\/b.png","part":"file0","sha256":)"
                               R"("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}],)"));
    EXPECT_TRUE(
        bytes.contains(R"("context":{"error_code":"E\/42","source":"error"},"diagnostics_included":false,)"));
    EXPECT_TRUE(bytes.endsWith(R"("kind":"bug","schema":1,"severity":"high"})"));
    EXPECT_FALSE(bytes.contains("install_id"));
    EXPECT_FALSE(bytes.contains("contact"));

    const QJsonObject object = parsed(bytes);
    EXPECT_EQ(object[u"app_info"].toObject().keys(),
              (QStringList{"build", "os_version", "platform", "version"}));
    const QJsonObject fields = object[u"fields"].toObject();
    EXPECT_EQ(fields.keys(), (QStringList{"description", "expected", "steps", "summary"}));
    EXPECT_EQ(fields[u"summary"].toString(), u"Device 1 (ATEM) drops its tally");
    const QString description = fields[u"description"].toString();
    EXPECT_FALSE(description.contains(u"Studio A")) << description.toStdString();
    EXPECT_FALSE(description.contains(u"hunter2")) << description.toStdString();
    EXPECT_FALSE(description.contains(u"10.0.0.7")) << description.toStdString();
    EXPECT_EQ(fields[u"expected"].toString(), QString());
}

TEST(FeedbackDocument, KindsDecideTheirKeys)
{
    FeedbackDocument document = problem();
    document.kind = ReportKind::feedback;
    document.topic = FeedbackTopic::workflow;
    document.wantsReply = true;
    document.email = QStringLiteral(" \tbob@example.com\t ");
    document.diagnosticsIncluded = true;
    QJsonObject object = parsed(document.encoded(studioRedactor()));
    EXPECT_EQ(object[u"fields"].toObject().keys(), (QStringList{"description", "summary"}));
    EXPECT_EQ(object[u"topic"].toString(), u"workflow");
    EXPECT_FALSE(object.contains(u"severity"));
    EXPECT_EQ(object[u"contact"].toObject(), (QJsonObject{{"email", "bob@example.com"}}));
    EXPECT_TRUE(object[u"diagnostics_included"].toBool());
    EXPECT_EQ(object[u"app_info"].toObject().size(), AppIdentity::info().size());
    EXPECT_EQ(object[u"install_id"].toString(), DiagnosticsIdentity::installID());
    EXPECT_TRUE(object[u"attachments"].toArray().isEmpty());

    document.kind = ReportKind::performance;
    document.symptom = PerformanceSymptom::freeze;
    object = parsed(document.encoded(studioRedactor()));
    EXPECT_EQ(object[u"symptom"].toString(), u"freeze");
    EXPECT_EQ(object[u"severity"].toString(), u"high");

    document.kind = ReportKind::feature;
    document.context = ReportContext::menu();
    object = parsed(document.encoded(studioRedactor()));
    EXPECT_EQ(object[u"fields"][u"why"].toString(), u"typed under another kind");
    EXPECT_EQ(object[u"context"].toObject(), (QJsonObject{{"source", "menu"}}));
}

TEST(FeedbackDocument, TextsAreCutAfterCleaning)
{
    const Redactor redactor;
    EXPECT_EQ(FeedbackDocument::cleaned(QString(9000, u'x'), redactor, 8000).size(), 8000);
    // The secret shrinks to its mark before the cut, so the text after it survives.
    const QString text = QStringLiteral("password=") + QString(200, u's') + QStringLiteral(" end");
    EXPECT_EQ(FeedbackDocument::cleaned(text, redactor, 160), QStringLiteral("password=[redacted] end"));
    EXPECT_EQ(FeedbackDocument::cleaned(QStringLiteral("  \U0001F600\U0001F600 "), redactor, 1),
              QStringLiteral("\U0001F600"));
}
