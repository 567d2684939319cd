#pragma once

#include "sync/ConfigTransferService.h"

#include <QString>

#include <functional>

class QMessageBox;

// The configuration transfer as the operator sees it: the open and save panels, the refusals
// and the transfer alerts, over the engine's archive building, reading and writing.
class ConfigTransferDialogs : public ConfigTransferService {
public:
    // How a panel or an alert is put before the operator; tests answer in its place.
    struct Asking {
        std::function<QString(QWidget *parent)> openPath; // empty when cancelled
        std::function<QString(QWidget *parent)> savePath; // empty when cancelled
        std::function<void(QMessageBox &alert)> run;
    };

    ConfigTransferDialogs();
    explicit ConfigTransferDialogs(Asking asking);

    ConfigArchive buildArchive(ConnectionStore &store) override;
    void exportViaPanel(const ConfigArchive &archive, QWidget *parent) override;
    std::optional<ConfigArchive> pickAndDecode(QWidget *parent) override;
    void alert(const QString &title, const QString &text, bool error, QWidget *parent) override;
    Counts counts(const ConfigArchive &archive) const override;
    Provenance provenance(const ConfigArchive &archive) const override;

private:
    Asking asking_;
};
