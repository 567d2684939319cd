#pragma once

#include "sync/ConfigArchive.h"
#include "sync/ConfigSelection.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

class ConnectionStore;
class QWidget;

// The configuration-transfer calls the application shell makes: building the archive of the
// whole configuration, writing it through the save panel, reading one back through the open
// panel, and the transfer alerts. The configuration-sync subsystem installs the one
// implementation; until it does, the shell leaves its transfer commands out.
class ConfigTransferService {
public:
    // Devices, groups, panels, salvos and labels, in that order.
    using Counts = std::array<int, 5>;
    struct Provenance {
        QString exportedBy; // "?" when the writing copy had no version
        QDateTime exportedAt;
    };

    virtual ~ConfigTransferService() = default;

    virtual ConfigArchive buildArchive(ConnectionStore &store) = 0;
    // Asks where to save and writes the document; a failure is shown as "Export failed".
    virtual void exportViaPanel(const ConfigArchive &archive, QWidget *parent) = 0;
    // None when cancelled, or refused after showing its own alert.
    virtual std::optional<ConfigArchive> pickAndDecode(QWidget *parent) = 0;
    virtual void alert(const QString &title, const QString &text, bool error, QWidget *parent) = 0;
    virtual Counts counts(const ConfigArchive &archive) const = 0;
    virtual Provenance provenance(const ConfigArchive &archive) const = 0;

    static ConfigTransferService *installed();
    static void install(ConfigTransferService *service);

    // The archive with the sections not chosen emptied: devices to an empty list, groups to
    // absent, panels and active panels, salvos and labels to empty maps.
    static ConfigArchive restricted(ConfigArchive archive, const ConfigSelection &sections);
};
