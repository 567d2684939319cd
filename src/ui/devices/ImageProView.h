#pragma once

#include "ui/design/KeyedRows.h"
#include "ui/devices/ImageProRules.h"

#include <QList>
#include <QWidget>

#include <optional>

class CardScroll;
class PillButton;
class QLabel;
class QMenu;
class RouterController;
class SheetPresenter;

// The panel of an image processor: the unit's identity and the whole-unit Take and Cut, its
// inputs and outputs, its aux destinations with freeze, source routing and test patterns, and
// its presets. Everything is read from the settings map on each change; rows are made again only
// when a list of numbers changes. What the unit never reports back (aux sources, patterns,
// recalls) shows as the driver's record of what was sent.
class ImageProView : public QWidget {
    Q_OBJECT
public:
    using PendingPattern = ImageProRules::PendingPattern;

    explicit ImageProView(RouterController &controller, QWidget *parent = nullptr);

    // Writes the pattern for the aux at once, with no confirmation.
    void sendPattern(qint64 index, qint64 aux);
    // A pattern picked from an aux's menu: Off goes at once, any other waits for the operator.
    void choosePattern(qint64 aux, const QString &auxName, const ImageProRules::Pattern &pattern);
    const std::optional<PendingPattern> &confirmingPattern() const { return confirmingPattern_; }
    SheetPresenter *presenter() const { return presenter_; }

    QList<QWidget *> facts() const { return facts_; }
    PillButton *takeButton() const { return take_; }
    PillButton *cutButton() const { return cut_; }
    KeyedRows *inputRows() const { return inputs_; }
    KeyedRows *outputRows() const { return outputs_; }
    KeyedRows *auxRows() const { return auxes_; }
    KeyedRows *patternRows() const { return patterns_; }
    KeyedRows *presetRows() const { return presets_; }
    QLabel *presetSentLine() const { return presetSent_; }

private:
    QWidget *unitCard();
    QWidget *transitionRow();
    QWidget *inputsCard();
    QWidget *outputsCard();
    QWidget *auxCard();
    QWidget *testPatternSection();
    QWidget *presetsCard();
    KeyedRows::Row inputRow(qint64 n, QWidget *parent);
    KeyedRows::Row outputRow(qint64 n, QWidget *parent);
    KeyedRows::Row auxRow(qint64 n, QWidget *parent);
    KeyedRows::Row patternRow(qint64 n, QWidget *parent);
    KeyedRows::Row presetRow(qint64 id, QWidget *parent);
    void fillSources(QMenu &menu, qint64 aux);
    void fillPatterns(QMenu &menu, qint64 aux);
    void confirm(const PendingPattern &pending);
    void refresh();
    void showConfig();

    RouterController &controller_;
    SheetPresenter *presenter_;
    std::optional<PendingPattern> confirmingPattern_;
    // What the rows show: the settings map as of the last change.
    ImageProConfig config_;
    bool connected_ = false;
    bool hasSources_ = false;
    QList<QWidget *> facts_;
    QList<QLabel *> factValues_;
    PillButton *take_ = nullptr;
    PillButton *cut_ = nullptr;
    KeyedRows *inputs_ = nullptr;
    CardScroll *inputsScroll_ = nullptr;
    QLabel *noInputs_ = nullptr;
    KeyedRows *outputs_ = nullptr;
    QLabel *noOutputs_ = nullptr;
    KeyedRows *auxes_ = nullptr;
    QLabel *noAuxes_ = nullptr;
    KeyedRows *patterns_ = nullptr;
    QLabel *patternNote_ = nullptr;
    KeyedRows *presets_ = nullptr;
    CardScroll *presetsScroll_ = nullptr;
    QLabel *noPresets_ = nullptr;
    QLabel *presetSent_ = nullptr;
};
