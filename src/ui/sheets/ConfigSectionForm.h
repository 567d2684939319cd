#pragma once

#include "sync/ConfigSelection.h"
#include "sync/ConfigTransferService.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QPushButton;

// The section picker shown before an export or an import: one toggle per section with its item
// count, a section without items shown off and disabled. It only collects the choice; its
// caller acts on it and closes the sheet.
class ConfigSectionForm : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        std::optional<QString> subtitle;
        QString verb;
    };

    ConfigSectionForm(const Texts &texts, const ConfigTransferService::Counts &counts,
                      QWidget *parent = nullptr);

    static ConfigSectionForm *exportPicker(const ConfigTransferService::Counts &counts, QWidget *parent);
    // "Written by Vantrel 1.2 · 14 Nov 2026, 10:12", with " · from <origin>" for an archive that
    // came from another copy.
    static ConfigSectionForm *importPreview(const ConfigTransferService &service,
                                            const ConfigArchive &archive, QWidget *parent,
                                            const QString &origin = {});

    const ConfigSelection &selection() const { return selection_; }
    bool nothingChosen() const;
    QCheckBox *toggle(int section) const { return toggles_.at(section); }
    QPushButton *confirmButton() const { return confirm_; }

Q_SIGNALS:
    void confirmed(const ConfigSelection &selection);
    void cancelled();

private:
    bool &field(int section);

    ConfigTransferService::Counts counts_;
    ConfigSelection selection_;
    std::array<QCheckBox *, 5> toggles_{};
    QPushButton *confirm_ = nullptr;
};
