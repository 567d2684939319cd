#pragma once

#include "app/PaneForm.h"

#include <functional>

class ConnectionStore;
class ConfigTransferService;
class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SheetPresenter;
class SymbolView;
struct ConfigArchive;

// The backup section: the whole configuration written to one file after choosing its sections,
// or a file read back, previewed and applied section by section. The outcome of the last of the
// two stays as one line under the buttons, a failure with a problem-report button.
class ConfigPane : public PaneForm {
    Q_OBJECT
public:
    // Where the save and open panels are asked; tests answer in their place. Empty: cancelled.
    struct Panels {
        std::function<QString(QWidget *parent, const QString &proposedName)> savePath;
        std::function<QString(QWidget *parent)> openPath;
    };

    ConfigPane(ConnectionStore &store, ConfigTransferService &service, QWidget *parent = nullptr);
    ConfigPane(ConnectionStore &store, ConfigTransferService &service, Panels panels,
               QWidget *parent = nullptr);
    ~ConfigPane() override;

    QPushButton *exportButton() const { return export_; }
    QPushButton *importButton() const { return import_; }
    SheetPresenter &sheet() const { return *sheet_; }
    // The result line, empty while there is none.
    QString result() const;
    bool resultIsError() const { return resultIsError_; }
    SymbolView *resultSymbol() const { return resultSymbol_; }
    QWidget *reportButton() const { return report_; }

    // "Vantrel 2026-11-14", the date in UTC.
    static QString proposedName();

private:
    void startExport();
    void exportChosen(const ConfigArchive &archive);
    void startImport();
    void showResult(const QString &text, bool error);
    void arrangeButtons();

    ConnectionStore &store_;
    ConfigTransferService &service_;
    Panels panels_;
    SheetPresenter *sheet_;
    QBoxLayout *buttons_;
    QPushButton *export_;
    QPushButton *import_;
    QWidget *resultRow_;
    QVBoxLayout *resultBox_;
    SymbolView *resultSymbol_;
    QLabel *resultText_;
    QWidget *report_ = nullptr;
    bool resultIsError_ = false;
};
