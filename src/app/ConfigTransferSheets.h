#pragma once

#include <QString>

class ConnectionStore;
class SheetPresenter;
struct TransferPrompt;

// The main window's configuration-transfer sheet: the export picker, whose choice is written
// through the save panel once the sheet has gone, or the preview of a document read for import,
// whose choice is merged and announced.
namespace ConfigTransferSheets {
void present(SheetPresenter &sheet, ConnectionStore &store, const TransferPrompt &prompt);
// The title of the alert for an import that was merged but could not be saved.
QString notSavedTitle();
} // namespace ConfigTransferSheets
