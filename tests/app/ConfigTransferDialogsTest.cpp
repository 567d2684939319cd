/*
 * Runs the import and export dialogs without a person at the screen: the file panels and alerts
 * are replaced by functions that read and write an Operator's fields. A test sets the paths and
 * the button to press, calls the dialogs, then reads back the recorded alerts, the error ledger
 * and the report request.
 */
#include "app/ConfigTransferDialogs.h"
#include "core/ErrorReporter.h"
#include "sync/ConfigDocument.h"
#include "ui/design/ViewServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

// The panels answer with the paths the test sets; each alert is recorded and, when asked, its
// named button is pressed.
struct Operator {
    QString openPath;
    QString savePath;
    QString press;
    QStringList alerts;

    // The functions hold this Operator by address, so it must outlive the dialogs and stay where
    // it is. They read its fields when called, so a path set later still counts.
    ConfigTransferDialogs dialogs()
    {
        return ConfigTransferDialogs(
            {[this](QWidget *) { return openPath; }, [this](QWidget *) { return savePath; },
             [this](QMessageBox &box) {
                 QStringList buttons;
                 for (QAbstractButton *button : box.buttons())
                     buttons.append(button->text());
                 // Recorded before any click, as text, details and button names joined by " | ";
                 // the tests compare this exact form.
                 alerts.append(box.text() + " | " + box.informativeText() + " | " + buttons.join(','));
                 for (QAbstractButton *button : box.buttons()) {
                     if (button->text() == press)
                         button->click();
                 }
             }});
    }
};

} // namespace

TEST(ConfigTransferDialogsTest, ImportRefusalsOfferAReportAndCancellingSaysNothing)
{
    QTemporaryDir folder;
    Operator person;
    ConfigTransferDialogs dialogs = person.dialogs();
    // No path is set yet, which plays a cancelled panel: no archive and no alert.
    EXPECT_FALSE(dialogs.pickAndDecode(nullptr));
    EXPECT_TRUE(person.alerts.isEmpty());

    person.openPath = folder.filePath("bad.vantrelconfig");
    QFile bad(person.openPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Well-formed JSON without any content of a configuration, so the refusal comes from decoding,
    // not from opening the file.
    bad.write("{}");
    bad.close();
    person.press = "Report This Issue…";
    std::optional<ReportButtonRequest> started;
    ViewServices::shared().startReport = [&](const ReportButtonRequest &request) { started = request; };
    // The ledger keeps one row per code: a run before this one may have left one for this code.
    const auto importFailures = [] {
        for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(100))
            if (row.code == u"import.failed")
                return row.count;
        return qint64(0);
    };
    const qint64 failuresBefore = importFailures();
    EXPECT_FALSE(dialogs.pickAndDecode(nullptr));
    ASSERT_EQ(person.alerts.size(), 1);
    EXPECT_EQ(person.alerts[0],
              "Import failed | Couldn't read that file — it doesn't look like a Vantrel "
              "configuration. | OK,Report This Issue…");
    const QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(100);
    // Compares with the count taken before, since an earlier run may have left, say, 3: then 4
    // passes where a fixed 1 would fail.
    EXPECT_GT(importFailures(), failuresBefore);
    EXPECT_EQ(rows.front().code, "import.failed");
    // The report opens about that very error.
    ASSERT_TRUE(started);
    EXPECT_EQ(started->context.value("errorCode").toString(), "import.failed");
    // The code alone would also fit an older failure; the correlation ties the report to the
    // latest one.
    EXPECT_EQ(started->context.value("correlationID").toString(), rows.front().lastCorrelation);
    // The handler refers to a local of this test, while the services are shared with whatever runs
    // next.
    ViewServices::shared().startReport = nullptr;
}

TEST(ConfigTransferDialogsTest, ExportWritesTheDocumentOrSaysWhyNot)
{
    QTemporaryDir folder;
    Operator person;
    ConfigTransferDialogs dialogs = person.dialogs();
    ConfigArchive archive;
    archive.exportedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    person.savePath = folder.filePath("Vantrel Configuration.vantrelconfig");
    dialogs.exportViaPanel(archive, nullptr);
    EXPECT_TRUE(person.alerts.isEmpty());
    person.openPath = person.savePath;
    // Reading the exported file back must give an equal archive; a failed decode gives an empty
    // optional, which is unequal too.
    EXPECT_EQ(dialogs.pickAndDecode(nullptr), archive);

    // The folder "missing" is never made, so the file can't be created. Only the start of the
    // alert is checked below, not the reason.
    person.savePath = folder.filePath("missing/x.vantrelconfig");
    dialogs.exportViaPanel(archive, nullptr);
    ASSERT_EQ(person.alerts.size(), 1);
    EXPECT_TRUE(person.alerts[0].startsWith("Export failed | "));

    dialogs.alert("Configuration imported", "Adds 1 device group.", false, nullptr);
    EXPECT_EQ(person.alerts.last(), "Configuration imported | Adds 1 device group. | OK");
}
