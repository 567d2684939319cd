/*
 * Carries out configuration transfers through dialogs, reaching each panel and alert through the
 * callables in Asking, so the logic around them is the same whoever answers. An empty path ends an
 * operation silently, while a failed read or write goes to alert, which can also record the
 * failure and start a problem report. Building, reading and writing the archive is left to
 * ConfigTransfer.
 */
#include "app/ConfigTransferDialogs.h"

#include "app/ConfigFilePanels.h"
#include "app/ConfigTransferInstall.h"
#include "core/ReportableError.h"
#include "sync/service/ConfigTransfer.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/ViewServices.h"

#include <QMessageBox>
#include <QPushButton>

ConfigTransferDialogs::ConfigTransferDialogs()
    : ConfigTransferDialogs(Asking{ConfigFilePanels::askOpenPath,
                                   [](QWidget *parent) {
                                       return ConfigFilePanels::askSavePath(
                                           parent, QStringLiteral("Vantrel Configuration.vantrelconfig"));
                                   },
                                   [](QMessageBox &alert) { alert.exec(); }})
{ }

ConfigTransferDialogs::ConfigTransferDialogs(Asking asking)
    : asking_(std::move(asking))
{ }

void installConfigTransferDialogs()
{
    // A function-local static lives until the program ends, so the installed pointer stays valid
    // after this returns, and a repeated call installs the same object.
    static ConfigTransferDialogs dialogs;
    ConfigTransferService::install(&dialogs);
}

ConfigArchive ConfigTransferDialogs::buildArchive(ConnectionStore &store)
{
    return ConfigTransfer::buildArchive(store);
}

void ConfigTransferDialogs::exportViaPanel(const ConfigArchive &archive, QWidget *parent)
{
    const QString path = asking_.savePath(parent);
    if (path.isEmpty())
        return;
    // A successful write says nothing; only a failure puts up an alert.
    if (auto written = ConfigTransfer::writeFile(archive, path); !written)
        alert(QStringLiteral("Export failed"), written.error().message, true, parent);
}

// An empty result stands for both a cancelled panel and a file that could not be read. The caller
// need not announce the second, as the alert has already been shown.
std::optional<ConfigArchive> ConfigTransferDialogs::pickAndDecode(QWidget *parent)
{
    const QString path = asking_.openPath(parent);
    if (path.isEmpty())
        return std::nullopt;
    auto archive = ConfigTransfer::readFile(path);
    if (!archive) {
        alert(QStringLiteral("Import failed"), archive.error().message, true, parent);
        return std::nullopt;
    }
    return *archive;
}

void ConfigTransferDialogs::alert(const QString &title, const QString &text, bool error, QWidget *parent)
{
    QMessageBox box(error ? QMessageBox::Warning : QMessageBox::Information, title, title,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(text);
    vtPlainMessage(&box);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Stays null for a plain notice, which then returns right after the box has run.
    QPushButton *report =
        error ? box.addButton(QStringLiteral("Report This Issue…"), QMessageBox::ActionRole) : nullptr;
    asking_.run(box);
    // An error dismissed with OK ends here, so it is neither recorded nor reported by this method.
    if (!report || box.clickedButton() != report)
        return;
    // The error goes into the ledger, and the report about it opens where the build has one.
    const ReportableError recorded = ConfigTransfer::recordFailure(title, text);
    if (const auto &start = ViewServices::shared().startReport)
        start({QStringLiteral("bug"), ReportButtonRequest::contextOf(recorded), QString(),
               ReportButtonRequest::Style::button, true});
}

ConfigTransferService::Counts ConfigTransferDialogs::counts(const ConfigArchive &archive) const
{
    const ConfigSelection::Counts counted = ConfigSelection::counts(archive);
    // Filled by position: the order must match the fields of the service's Counts, or the numbers
    // would appear under the wrong sections.
    return {counted.devices, counted.groups, counted.panels, counted.salvos, counted.labels};
}

ConfigTransferService::Provenance ConfigTransferDialogs::provenance(const ConfigArchive &archive) const
{
    return {archive.exportedBy, archive.exportedAt};
}
