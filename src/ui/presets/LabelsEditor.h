#pragma once

#include "groups/PortLabels.h"

#include <QDialog>

#include <optional>

class LabelBufferModel;
class QLabel;
class QListView;
class QMenu;
class QToolButton;
class QWidget;
class RouterController;
class SheetPresenter;

// Edits one router's source and destination names. Typed names are committed with "Done" (the
// changed rows as one rename, which also reaches a connected device); pasting, importing, copying and
// both resets act at once and are not undone by "Cancel". The outcome of the last of those shows
// in a banner.
class LabelsEditor : public QDialog {
    Q_OBJECT
public:
    struct Banner {
        QString text;
        bool isError = false;
    };

    LabelsEditor(RouterController &controller, QWidget *window);

    static int formHeight(double windowHeight);

    void applyAll();
    void reloadBuffers(const ParsedLabels *imported);
    // Merges parsed names into the device's overrides and reports how many came from `origin`.
    void applyParsed(const ParsedLabels &parsed, const QString &origin);
    void importFile(const QString &path);
    void copyXml();
    void copyTsv();
    void resetToDeviceNames();
    void resetDeviceNames();
    void openPaste();
    void openImporter();
    void askReset();
    void askDeviceReset();
    void fillMenu(QMenu &menu);

    LabelBufferModel &sources() const { return *sources_; }
    LabelBufferModel &destinations() const { return *destinations_; }
    QListView *sourceList() const { return sourceList_; }
    QListView *destinationList() const { return destinationList_; }
    const std::optional<Banner> &banner() const { return banner_; }
    SheetPresenter &prompts() const { return *prompts_; }

Q_SIGNALS:
    // The router reset has ended and its banner is shown.
    void deviceResetFinished();

private:
    QWidget *section(const QString &title, const QString &symbol, LabelBufferModel *model, QListView **list);
    QWidget *importExportSection();
    void setBanner(const QString &text, bool isError);
    void refreshChrome();

    RouterController &controller_;
    LabelBufferModel *sources_;
    LabelBufferModel *destinations_;
    QListView *sourceList_ = nullptr;
    QListView *destinationList_ = nullptr;
    QWidget *bannerRow_;
    QLabel *bannerSymbol_;
    QLabel *bannerLine_;
    QLabel *sourceCount_ = nullptr;
    QLabel *destinationCount_ = nullptr;
    QWidget *deviceResetButton_ = nullptr;
    SheetPresenter *prompts_;
    std::optional<Banner> banner_;
};
