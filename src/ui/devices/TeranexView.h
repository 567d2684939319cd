#pragma once

#include <QList>
#include <QWidget>

class QDialog;
class QToolButton;
class RouteTile;
class RouterController;
class SheetPresenter;
class StatusLamp;
class TeranexRows;
class TeranexSlider;

// The panel of a converter: the front panel's lamps, input and output with the format pickers,
// proc amp and colour balance on the page; levels, noise, advanced, test pattern, genlock,
// ancillary data, audio remap and the unit's presets in the settings sheet. Rows are bound to
// one setting each and follow the controller in place.
class TeranexView : public QWidget {
    Q_OBJECT
public:
    explicit TeranexView(RouterController &controller, QWidget *parent = nullptr);

    void openSettings();
    SheetPresenter *presenter() const { return presenter_; }
    QToolButton *settingsButton() const { return settingsButton_; }
    QList<StatusLamp *> lamps() const { return lamps_; }
    TeranexRows *rows() const { return rows_; }
    // The rows of the open settings sheet, if one is open.
    TeranexRows *sheetRows() const;
    QList<RouteTile *> audioCells() const;

private:
    QWidget *frontPanel();
    QWidget *inputCard();
    QWidget *outputCard();
    QWidget *procAmpCard();
    QWidget *colorCard();
    QDialog *settingsSheet(QWidget *window);
    QWidget *sheetContent(TeranexRows &rows);
    QWidget *levelsCard(TeranexRows &rows);
    QWidget *noiseCard(TeranexRows &rows);
    QWidget *advancedCard(TeranexRows &rows);
    QWidget *testPatternCard(TeranexRows &rows);
    QWidget *genlockCard(TeranexRows &rows);
    QWidget *ancillaryCard(TeranexRows &rows);
    QWidget *audioCard(TeranexRows &rows);
    QWidget *presetCard(TeranexRows &rows);
    void levelPair(TeranexRows &rows, QWidget *box, const QString &lowKey, const QString &highKey,
                   const QString &label);
    void refreshFront();

    RouterController &controller_;
    SheetPresenter *presenter_;
    TeranexRows *rows_;
    QList<StatusLamp *> lamps_;
    QToolButton *settingsButton_ = nullptr;
};
