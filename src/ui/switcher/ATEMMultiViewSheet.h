#pragma once

#include "groups/MultiViewPreset.h"
#include "ui/design/KeyedWidgets.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class ATEMArrangementsCard;
class EnvWatcher;
class MultiViewChip;
class MultiViewPresetStore;
class MultiViewTile;
class QGridLayout;
class QLabel;
class SymbolView;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RouterController;
class SwitcherButton;
class VTSegment;
class VTWrapLayout;
class QAbstractButton;

// The multiviewer sheet: which source each window of the chosen multiviewer shows, painted by
// selecting a window and tapping sources (the selection moves on) or by dropping a source on a
// window; the large pair swaps; layout numbers 0 to 7; saved arrangements. Tiles and the layout
// highlight show only what the switcher reports.
class ATEMMultiViewSheet : public QDialog {
    Q_OBJECT
public:
    ATEMMultiViewSheet(RouterController &controller, MultiViewPresetStore &store, QWidget *parent = nullptr);

    void refresh();

    int multiViewer() const { return multiViewer_; }
    void setMultiViewer(int multiViewer);
    std::optional<int> selectedWindow() const { return selectedWindow_; }
    void selectWindow(std::optional<int> window);
    // The sheet's own actions, as the operator's presses reach them.
    void paint(int source);
    bool drop(int window, const QString &text);
    void swapLargeWindows();
    void setLayoutNumber(int layout);
    void recall(const MultiViewPreset &preset);
    // The name prompt's Save.
    void saveCurrent(const QString &name);
    QString savePromptMessage() const;
    static QString recallMessage(const MultiViewPreset &preset);

    bool showsEmptyState() const;
    VTSegment *multiViewerPicker() const { return picker_; }
    QList<QAbstractButton *> pickerButtons() const;
    const QList<MultiViewTile *> &tiles() const { return tiles_; }
    QToolButton *swapButton() const { return swap_; }
    QList<MultiViewChip *> chips() const;
    const QList<SwitcherButton *> &layoutButtons() const { return layoutButtons_; }
    QLabel *layoutStatus() const { return layoutStatus_; }
    QLabel *paintingLabel() const { return painting_; }
    QLabel *hint() const { return hint_; }
    ATEMArrangementsCard *arrangements() const { return arrangements_; }
    QToolButton *layoutDisclosure() const { return layoutDisclosure_; }
    QDialog *openDialog() const;

private:
    QWidget *buildContent();
    QWidget *buildWallCard();
    QWidget *buildLayoutCard();
    void rebuildWall(const QList<std::pair<int, int>> &windows, bool compact);
    void rebuildPalette();
    KeyedWidgets::Item makeChip(int index);
    void showWall();
    void askName();
    void askRecall(const MultiViewPreset &preset);
    void send(const QString &value);
    void sendWindow(int multiViewer, int window, int source);

    RouterController &controller_;
    MultiViewPresetStore &store_;
    EnvWatcher *compact_;
    int multiViewer_ = 0;
    std::optional<int> selectedWindow_;
    QStackedWidget *pages_;
    VTSegment *picker_ = nullptr;
    ATEMArrangementsCard *arrangements_ = nullptr;
    SymbolView *paintingSymbol_ = nullptr;
    QLabel *painting_ = nullptr;
    QLabel *noWindows_ = nullptr;
    QWidget *wallArea_ = nullptr;
    QVBoxLayout *wall_ = nullptr;
    QList<MultiViewTile *> tiles_;
    QToolButton *swap_ = nullptr;
    QList<std::pair<int, int>> builtWindows_;
    bool builtCompact_ = false;
    QWidget *palette_ = nullptr;
    VTWrapLayout *paletteLayout_ = nullptr;
    KeyedWidgets chips_{[this](const QString &key) { return makeChip(key.toInt()); }};
    std::optional<std::optional<int>> chipsSelection_; // the selection the chips last showed
    QLabel *hint_ = nullptr;
    QToolButton *layoutDisclosure_ = nullptr;
    QLabel *layoutStatus_ = nullptr;
    QWidget *layoutDetail_ = nullptr;
    QList<SwitcherButton *> layoutButtons_;
    QPointer<QDialog> dialog_;
};
