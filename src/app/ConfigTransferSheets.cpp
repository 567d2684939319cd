/*
 * Turns a transfer prompt into a sheet, either the preview of an import or the export picker.
 * Cancelling and confirming both reset the store's prompt and do not touch the presenter directly.
 * The handlers use the store as their context, so they end with it. Whatever opens a further
 * dialog waits on a zero timer until control is back in the event loop.
 */
#include "app/ConfigTransferSheets.h"

#include "registry/ConnectionStore.h"
#include "sync/TransferPrompt.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QPointer>
#include <QTimer>

namespace {
QDialog *exportSheet(ConnectionStore &store, ConfigTransferService &service, QWidget *window)
{
    ConfigSectionForm *form =
        ConfigSectionForm::exportPicker(service.counts(service.buildArchive(store)), window);
    new ScreenTracker(form, QStringLiteral("ExportConfiguration"));
    QObject::connect(form, &ConfigSectionForm::cancelled, &store,
                     [&store] { store.setTransferPrompt(std::nullopt); });
    QObject::connect(form, &ConfigSectionForm::confirmed, &store,
                     [&store, &service, window = QPointer<QWidget>(window)](const ConfigSelection &sections) {
                         store.setTransferPrompt(std::nullopt);
                         // Built afresh: the export holds the configuration as it is now.
                         const ConfigArchive archive =
                             ConfigTransferService::restricted(service.buildArchive(store), sections);
                         // The save panel opens once the sheet has gone.
                         QTimer::singleShot(0, &store, [&service, archive, window] {
                             service.exportViaPanel(archive, window);
                         });
                     });
    return form;
}

QDialog *importSheet(ConnectionStore &store, ConfigTransferService &service, const ConfigArchive &archive,
                     QWidget *window)
{
    ConfigSectionForm *form = ConfigSectionForm::importPreview(service, archive, window);
    new ScreenTracker(form, QStringLiteral("ImportConfiguration"));
    QObject::connect(form, &ConfigSectionForm::cancelled, &store,
                     [&store] { store.setTransferPrompt(std::nullopt); });
    QObject::connect(
        form, &ConfigSectionForm::confirmed, &store,
        [&store, &service, archive, window = QPointer<QWidget>(window)](const ConfigSelection &sections) {
            store.setTransferPrompt(std::nullopt);
            // The merge runs at once and only its announcement waits, so the store already holds
            // the imported sections when the alert appears.
            const ConfigArchive::Summary summary = store.importConfiguration(archive, sections);
            QTimer::singleShot(0, &store, [&service, summary, window] {
                // A save failure takes the place of the summary sentence, so a merge that was not
                // saved is never announced as imported.
                if (summary.saveFailure)
                    service.alert(ConfigTransferSheets::notSavedTitle(), *summary.saveFailure, true, window);
                else
                    service.alert(QStringLiteral("Configuration imported"), summary.sentence(), false,
                                  window);
            });
        });
    return form;
}
} // namespace

void ConfigTransferSheets::present(SheetPresenter &sheet, ConnectionStore &store,
                                   const TransferPrompt &prompt)
{
    // Needs installConfigTransferDialogs, or another install, to have run before; with no service,
    // nothing is presented and the prompt stays set.
    ConfigTransferService *service = ConfigTransferService::installed();
    if (!service)
        return;
    // get_if gives null for every other kind of prompt, and those fall through to the export
    // picker. A new kind needs its own branch above that.
    if (const auto *preview = std::get_if<TransferPrompt::ImportPreview>(&prompt.value)) {
        // The archive is copied out of the prompt because the confirm handler resets the store's
        // prompt before it merges the archive.
        sheet.present(QStringLiteral("import"),
                      [&store, service, archive = preview->archive](QWidget *window) {
                          return importSheet(store, *service, archive, window);
                      });
        return;
    }
    sheet.present(QStringLiteral("export"),
                  [&store, service](QWidget *window) { return exportSheet(store, *service, window); });
}

QString ConfigTransferSheets::notSavedTitle()
{
    return QStringLiteral("Import not saved");
}
