/*
 * Gathers the archive from the stores behind a ConnectionStore, and reads and writes configuration
 * files through ConfigDocument. File failures come back as a TransferError holding a sentence,
 * without any dialog here; recordFailure() passes a failure on to the error reporter.
 */
#include "sync/service/ConfigTransfer.h"

#include "core/BoundedRead.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/ServerPassword.h"
#include "registry/ConnectionStore.h"
#include "sync/ConfigDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

bool leftOut(const RouterConnection &device)
{
    return device.vendor == RouterVendor::simulator || device.vendor == RouterVendor::blackmagicCapture;
}

RouterConnection exported(RouterConnection device)
{
    // `device` is a copy, so the record in the store keeps its own panelProxy and
    // transferServerURL.
    device.panelProxy.reset();
    device.transferServerURL = ServerPassword::lift(device.transferServerURL).text;
    return device;
}

} // namespace

ConfigArchive ConfigTransfer::buildArchive(ConnectionStore &store)
{
    ConfigArchive archive;
    archive.exportedAt = Clock::now();
    const QString version = QCoreApplication::applicationVersion();
    archive.exportedBy = version.isEmpty() ? QStringLiteral("?") : version;
    for (const RouterConnection &device : store.connections()) {
        if (!leftOut(device))
            archive.routers.append(exported(device));
    }
    archive.panels = store.panelStore().panels();
    archive.activePanels = store.panelStore().active();
    archive.salvos = store.salvoStore().byConnection();
    archive.labels = store.labels().byConnection();
    // With no groups the optional stays unset, so the archive says "none" instead of carrying an
    // empty list.
    if (!store.groups().groups().isEmpty())
        archive.groups = store.groups().groups();
    return archive;
}

std::expected<ConfigArchive, ConfigTransfer::TransferError> ConfigTransfer::readFile(const QString &path)
{
    QFile file(path);
    // Starts out as a failure, so a file that cannot be opened and one that cannot be decoded end
    // in the same sentence below.
    std::expected<ConfigDocument, QString> document = std::unexpected(QString());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = readAtMost(file, largestConfiguration);
        // Checked before decoding, so an oversized file never reaches the JSON parser.
        if (bytes.size() > largestConfiguration)
            return std::unexpected(TransferError{
                QStringLiteral("That file is larger than 16 MB, too large to be a Vantrel configuration.")});
        document = ConfigDocument::read(bytes);
    }
    if (!document)
        return std::unexpected(TransferError{
            QStringLiteral("Couldn't read that file — it doesn't look like a Vantrel configuration.")});
    // Version 1 passes and 2 is refused.
    if (document->archive.formatVersion > 1)
        return std::unexpected(TransferError{
            QStringLiteral("That file was written by a newer version of Vantrel. Update, then import it.")});
    return document->archive;
}

std::expected<void, ConfigTransfer::TransferError> ConfigTransfer::writeFile(const ConfigArchive &archive,
                                                                             const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(TransferError{file.errorString()});
    const QByteArray bytes = ConfigDocument{archive}.bytes();
    // QSaveFile writes to a temporary file that replaces the target only on commit(). A short
    // write returns before that, so a file already at `path` keeps its old content.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::unexpected(TransferError{file.errorString()});
    return {};
}

ReportableError ConfigTransfer::recordFailure(const QString &title, const QString &message)
{
    // The title alone decides, compared letter for letter: any text other than "Import failed" is
    // recorded as an export failure.
    const bool import = title == QStringLiteral("Import failed");
    return ErrorReporter::shared().record(
        QStringLiteral("config"), import ? QStringLiteral("import.failed") : QStringLiteral("export.failed"),
        import ? QStringLiteral("import") : QStringLiteral("export"), message,
        ReportableError::Expectation::expected, QString(), LogSubsystem::config);
}
