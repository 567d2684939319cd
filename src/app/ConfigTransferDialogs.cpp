#include "app/ConfigTransferDialogs.h"

#include "app/ConfigTransferInstall.h"
#include "core/ReportableError.h"
#include "sync/ConfigDocument.h"
#include "sync/service/ConfigTransfer.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString configFilter()
{
    return QStringLiteral("Vantrel configuration (*.%1)").arg(ConfigDocument::extension());
}

QString askOpenPath(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Configuration"), QString(),
                                        configFilter() + QStringLiteral(";;JSON (*.json)"));
}

QString askSavePath(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Export Configuration"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(configFilter());
    dialog.setDefaultSuffix(ConfigDocument::extension());
    dialog.selectFile(QStringLiteral("Vantrel Configuration.vantrelconfig"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

ConfigTransferDialogs::ConfigTransferDialogs()
    : ConfigTransferDialogs(Asking{askOpenPath, askSavePath, [](QMessageBox &alert) { alert.exec(); }})
{ }

ConfigTransferDialogs::ConfigTransferDialogs(Asking asking)
    : asking_(std::move(asking))
{ }

void installConfigTransferDialogs()
{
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
    if (auto written = ConfigTransfer::writeFile(archive, path); !written)
        alert(QStringLiteral("Export failed"), written.error().message, true, parent);
}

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
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    QPushButton *report =
        error ? box.addButton(QStringLiteral("Report This Issue…"), QMessageBox::ActionRole) : nullptr;
    asking_.run(box);
    if (report && box.clickedButton() == report)
        ConfigTransfer::recordFailure(title, text);
}

ConfigTransferService::Counts ConfigTransferDialogs::counts(const ConfigArchive &archive) const
{
    const ConfigSelection::Counts counted = ConfigSelection::counts(archive);
    return {counted.devices, counted.groups, counted.panels, counted.salvos, counted.labels};
}

ConfigTransferService::Provenance ConfigTransferDialogs::provenance(const ConfigArchive &archive) const
{
    return {archive.exportedBy, archive.exportedAt};
}
