/*
 * Gets configuration file paths from Qt's file dialogs, both filtered by the document's own
 * extension, and returns an empty string when the operator backs out.
 */
#include "app/ConfigFilePanels.h"

#include "sync/ConfigDocument.h"

#include <QFileDialog>

namespace {
QString configFilter()
{
    return QStringLiteral("Vantrel configuration (*.%1)").arg(ConfigDocument::extension());
}
} // namespace

QString ConfigFilePanels::askOpenPath(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Configuration"), QString(),
                                        configFilter() + QStringLiteral(";;JSON (*.json)"));
}

QString ConfigFilePanels::askSavePath(QWidget *parent, const QString &proposedName)
{
    // A dialog object is needed because the static getSaveFileName takes no default suffix, and
    // the suffix is what completes a typed name.
    QFileDialog dialog(parent, QStringLiteral("Export Configuration"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(configFilter());
    dialog.setDefaultSuffix(ConfigDocument::extension());
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
