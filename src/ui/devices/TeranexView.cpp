/*
 * Builds the converter page and its settings sheet and ties both to the controller. The page holds
 * a status card with lamps over two columns of cards, while the sheet holds the less used
 * settings, the audio routing and the preset names. Rows are made through a TeranexRows object,
 * one for the page and a separate one for each sheet, and that object reruns their updates when
 * the controller changes. Widgets are therefore built once, and the closures handed to the rows
 * read the current values each time they run. Operator changes go to the controller as setting
 * writes or, for audio, as takes.
 */
#include "ui/devices/TeranexView.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/devices/AdaptiveGridLayout.h"
#include "ui/devices/DeviceStyle.h"
#include "ui/devices/RouteTile.h"
#include "ui/devices/TeranexRows.h"
#include "ui/devices/TeranexRules.h"
#include "ui/devices/TeranexSlider.h"
#include "ui/devices/WholeCardScroll.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Block names are part of the key under which a setting is read and written, so they stay
// untranslated, unlike the titles beside them.
const QString videoInput = QStringLiteral("VIDEO INPUT");
const QString videoOutput = QStringLiteral("VIDEO OUTPUT");

// Returns the box and hands its layout out through the pointer. The box has no parent yet; the
// layout or card it is placed in takes it over.
QWidget *stack(int spacing, QVBoxLayout **layout)
{
    auto *box = new QWidget;
    *layout = new QVBoxLayout(box);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return box;
}

// Rows with a divider between each two.
QWidget *divided(int spacing, const QList<QWidget *> &rows)
{
    // Three rows give row, divider, row, divider, row; an empty list gives an empty box that still
    // has its layout, which genlockCard relies on.
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(spacing, &layout);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            layout->addWidget(DeviceStyle::divider(box));
        layout->addWidget(rows[i]);
    }
    return box;
}

// The object name is the title as passed plus the word card, so it follows the translated title.
QWidget *teranexCard(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}

// A card of the page: its content at the top of a scroll that takes the height the column gives.
// Its rows are few, so a short window scrolls the page rather than the card.
QWidget *pageCard(const QString &title, const QString &symbol, QWidget *content)
{
    return teranexCard(title, symbol, WholeCardScroll::atTop(content));
}

QLabel *footnote(const QString &text)
{
    // Plain text stops Qt from guessing at rich text when a note happens to contain markup
    // characters.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(label);
    return label;
}

// The face of a preset slot: its number over its name; it does nothing when clicked.
RouteTile *presetCell(int index, const QString &name)
{
    // RouteTile expects a menu filler, so an empty one is passed and the menu is then taken away.
    // Together with the focus policy this leaves a tile that is only a display.
    auto *cell = new RouteTile([](QMenu &) {}, SystemColor::secondaryLabel);
    cell->setPopupMode(QToolButton::DelayedPopup);
    cell->setMenu(nullptr);
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setFace({QString::number(index + 1), QString(), name, false});
    cell->setAccessibleName(name);
    return cell;
}
} // namespace

// The initialiser creates rows_ before the body runs, because the cards built below register their
// rows with it at once.
TeranexView::TeranexView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , presenter_(new SheetPresenter(this))
    , rows_(new TeranexRows(controller, this))
{
    setObjectName(QStringLiteral("teranexView"));
    QVBoxLayout *content = nullptr;
    QWidget *page = stack(14, &content);
    content->addWidget(frontPanel());
    // The stretch of 1 gives the columns the height left under the status card, which keeps its
    // own.
    content->addWidget(
        new PanelColumns(14,
                         {pageCard(tr("Input"), QStringLiteral("arrow.down.right.circle"), inputCard()),
                          pageCard(tr("Output"), QStringLiteral("tv"), outputCard())},
                         {pageCard(tr("Proc Amp"), QStringLiteral("slider.horizontal.3"), procAmpCard()),
                          pageCard(tr("Colour Balance"), QStringLiteral("paintpalette"), colorCard())},
                         page),
        1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a parent the view itself serves as the scope for the control bar clearance.
    layout->addWidget(new PanelPage(EnvScope::controlBarClearance(parent ? parent : this), page, this));
    // Registered after frontPanel has filled lamps_ and settingsButton_, since the update uses
    // both.
    rows_->follow([this] { refreshFront(); });
}

// Creates the lamps and the settings button once and stores them in members for refreshFront to
// update.
QWidget *TeranexView::frontPanel()
{
    auto *label = new QWidget;
    auto *heading = new QHBoxLayout(label);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    heading->addWidget(new CardLabel(tr("Status"), QStringLiteral("light.beacon.max")));
    heading->addStretch(1);
    settingsButton_ = new QToolButton(label);
    settingsButton_->setObjectName(QStringLiteral("converterSettings"));
    settingsButton_->setAutoRaise(true);
    settingsButton_->setIcon(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")));
    settingsButton_->setAccessibleName(tr("Converter settings"));
    settingsButton_->setToolTip(tr("Levels, noise, genlock, ancillary, test pattern, audio, presets"));
    heading->addWidget(settingsButton_);
    connect(settingsButton_, &QToolButton::clicked, this, &TeranexView::openSettings);

    auto *lamps = new QWidget;
    auto *wrap = new VTWrapLayout(4, 10, false, lamps);
    // An empty configuration is enough here: only the titles and their order are used, and each
    // lamp starts unlit until the first update.
    for (const TeranexRules::NamedLamp &lamp : TeranexRules::frontLamps({})) {
        auto *made = new StatusLamp(lamp.title, StatusLamp::Unlit{}, std::nullopt, lamps);
        made->setObjectName(QStringLiteral("lamp") + lamp.title);
        wrap->addWidget(made);
        lamps_.append(made);
    }
    auto *made = new RouterCard(label, lamps, 12);
    made->setObjectName(QStringLiteral("Status card"));
    return made;
}

void TeranexView::refreshFront()
{
    const QList<TeranexRules::NamedLamp> looks = TeranexRules::frontLamps(controller_.teranexConfig());
    // Lamps and looks are matched by position alone, so both must come from frontLamps. The double
    // bound keeps the loop inside the shorter list.
    for (qsizetype i = 0; i < looks.size() && i < lamps_.size(); ++i)
        DeviceStyle::showLamp(lamps_[i], looks[i].look);
    // The button follows the connection, matching the check that openSettings makes.
    settingsButton_->setEnabled(controller_.isConnected());
}

QWidget *TeranexView::inputCard()
{
    TeranexRows &rows = *rows_;
    // Returns a reader for one key. The key is copied into it, while the row set is held by
    // reference and so must live as long as the rows that call the reader.
    const auto value = [&rows](const QString &key) {
        return [&rows, key] { return rows.value(videoInput, key); };
    };
    return divided(
        2,
        {rows.picker(
             tr("Video source"), QStringLiteral("arrow.down.right.circle"),
             [&rows] {
                 return TeranexRules::sourceEntries(rows.value(videoInput, QStringLiteral("Video source")));
             },
             [this](const QString &id) {
                 // The id is the source name itself, so it can be written as it is. For a source
                 // outside the known list it is the text the converter reported.
                 controller_.setTeranexValue(videoInput, QStringLiteral("Video source"), id);
             }),
         rows.readout(tr("Detected format"), value(QStringLiteral("Video mode")),
                      QStringLiteral("waveform.badge.magnifyingglass")),
         rows.readout(tr("Audio source"), value(QStringLiteral("Audio source")),
                      QStringLiteral("speaker.wave.2")),
         rows.readout(
             tr("Auto detect"),
             [&rows] {
                 // Shown as a word because the converter reports a boolean text; whatever is not
                 // true reads as Off.
                 return TeranexRules::isTrue(rows.value(videoInput, QStringLiteral("Auto detection enabled")))
                     ? QStringLiteral("On")
                     : QStringLiteral("Off");
             },
             QStringLiteral("wand.and.stars")),
         rows.readout(tr("Pixel format"), value(QStringLiteral("Video pixel format")),
                      QStringLiteral("square.stack.3d.down.right"))});
}

// Format and frame rate are two pickers over one setting, the output's video mode. Each pick is
// combined with the current mode to find the full wire text, so choosing a family or a rate is
// still a single write.
QWidget *TeranexView::outputCard()
{
    TeranexRows &rows = *rows_;
    const QString modeKey = QStringLiteral("Video mode");
    const auto mode = [&rows, modeKey] { return rows.value(videoOutput, modeKey); };
    const auto write = [this, modeKey](const std::optional<QString> &wire) {
        // A pick with no matching mode yields nothing, and then the setting is left untouched;
        // this is the case for the entry that stands for an unknown mode.
        if (wire && !wire->isEmpty())
            controller_.setTeranexValue(videoOutput, modeKey, *wire);
    };
    QWidget *format = rows.picker(
        tr("Format"), QStringLiteral("tv"), [mode] { return TeranexRules::formatEntries(mode()); },
        [mode, write](const QString &family) { write(TeranexRules::formatPick(mode(), family)); });
    QWidget *rate = rows.picker(
        tr("Frame rate"), QStringLiteral("speedometer"),
        [mode] { return TeranexRules::rateEntries(mode()).value_or(TeranexRules::Entries{}); },
        [mode, write](const QString &picked) { write(TeranexRules::ratePick(mode(), picked)); });
    // Both pickers and their divider form one row of the card, so hiding the rate takes its
    // divider along and leaves no stray line.
    QVBoxLayout *pickerRows = nullptr;
    QWidget *pickers = stack(2, &pickerRows);
    QFrame *line = DeviceStyle::divider(pickers);
    pickerRows->addWidget(format);
    pickerRows->addWidget(line);
    pickerRows->addWidget(rate);
    rows.follow([mode, line, rate] {
        // Uses the same function as the picker's entries, so the row is visible exactly when there
        // are two rates or more to choose from.
        const bool shows = TeranexRules::rateEntries(mode()).has_value();
        line->setVisible(shows);
        rate->setVisible(shows);
    });
    const auto value = [&rows](const QString &key) {
        return [&rows, key] { return rows.value(videoOutput, key); };
    };
    return divided(2,
                   {pickers,
                    rows.readout(tr("Aspect ratio"), value(QStringLiteral("Aspect ratio")),
                                 QStringLiteral("aspectratio")),
                    rows.readout(tr("SDI mode"), value(QStringLiteral("Output sdi mode")),
                                 QStringLiteral("cable.connector")),
                    rows.readout(tr("Analog output"), value(QStringLiteral("Analog output")),
                                 QStringLiteral("point.3.connected.trianglepath.dotted"))});
}

QWidget *TeranexView::procAmpCard()
{
    auto *grid = new QWidget;
    // The grid fits as many columns as the width allows, unlike the single column of the colour
    // card.
    auto *layout = new AdaptiveGridLayout(190, 14, 2, Qt::AlignLeading | Qt::AlignVCenter, grid);
    // Each closure takes its own copy of the control, as the loop reference is gone by the time
    // the row updates.
    for (const TeranexConfig::Control &control : TeranexConfig::procAmpControls())
        layout->addWidget(rows_->slider([control] { return control; }));
    return grid;
}

QWidget *TeranexView::colorCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(4, &layout);
    // These controls have fixed ranges, so the closure returns the same control every time and
    // only the value changes.
    for (const TeranexConfig::Control &control : TeranexConfig::colorControls())
        layout->addWidget(rows_->slider([control] { return control; }));
    return box;
}

void TeranexView::openSettings()
{
    // Checked again here so that the sheet stays closed without a connection even if this is
    // reached while the button is still enabled.
    if (!controller_.isConnected())
        return;
    // The presenter gets a builder instead of a finished dialog, so the sheet's contents are made
    // for the window it is given.
    presenter_->present(QStringLiteral("settings"),
                        [this](QWidget *window) { return settingsSheet(window); });
}

TeranexRows *TeranexView::sheetRows() const
{
    QDialog *sheet = presenter_->dialog();
    // The sheet's row set is a child of the dialog, which is how it can be found without a member
    // for it. The result is null while there is no dialog.
    return sheet ? sheet->findChild<TeranexRows *>() : nullptr;
}

QList<RouteTile *> TeranexView::audioCells() const
{
    QDialog *sheet = presenter_->dialog();
    QList<RouteTile *> cells;
    if (sheet) {
        for (RouteTile *tile : sheet->findChildren<RouteTile *>()) {
            // Preset tiles are RouteTile objects too, so the name prefix set in audioCard is what
            // tells the audio cells apart.
            if (tile->objectName().startsWith(QStringLiteral("audio:")))
                cells.append(tile);
        }
    }
    return cells;
}

QDialog *TeranexView::settingsSheet(QWidget *window)
{
    auto *sheet = new QDialog(window);
    sheet->setObjectName(QStringLiteral("converterSettingsSheet"));
    sheet->setWindowTitle(tr("Converter Settings"));
    // The size is fixed, not just suggested, so the sheet follows the main window and the scroll
    // area takes up whatever does not fit.
    SheetFit::follow(sheet, [sheet](QSizeF window) {
        sheet->setFixedSize(TeranexRules::settingsSheetSize(window.width(), window.height()));
    });
    // Owned by the sheet, so the updates registered for its widgets end with it and the page's own
    // row set never refers to them.
    auto *rows = new TeranexRows(controller_, sheet);
    auto *scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(sheetContent(*rows));
    auto *buttons = new QDialogButtonBox(sheet);
    vtConfirmButton(buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole));
    // Done only closes the sheet. Each row writes its change when it is made, so nothing is
    // collected or applied here.
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    new ScreenTracker(sheet, QStringLiteral("Converter/Settings"));
    return sheet;
}

QWidget *TeranexView::sheetContent(TeranexRows &rows)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    // The six shorter cards share a grid; audio and presets go below it at full width because each
    // holds a grid of tiles of its own.
    auto *grid = new QGridLayout;
    grid->setSpacing(14);
    const QList<QWidget *> cards{
        teranexCard(tr("Levels"), QStringLiteral("arrow.up.and.down.square"), levelsCard(rows)),
        teranexCard(tr("Noise Reduction"), QStringLiteral("camera.filters"), noiseCard(rows)),
        teranexCard(tr("Advanced"), QStringLiteral("wand.and.sparkles"), advancedCard(rows)),
        teranexCard(tr("Test Pattern"), QStringLiteral("waveform.path.badge.plus"), testPatternCard(rows)),
        teranexCard(tr("Genlock"), QStringLiteral("clock.arrow.2.circlepath"), genlockCard(rows)),
        teranexCard(tr("Ancillary Data"), QStringLiteral("doc.text.magnifyingglass"), ancillaryCard(rows)),
    };
    // Fills two columns row by row: index 3, the test pattern, lands in row 1, column 1. Top
    // alignment keeps a short card from stretching to the height of its neighbour.
    for (qsizetype i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], int(i / 2), int(i % 2), Qt::AlignTop);
    layout->addLayout(grid);
    layout->addWidget(teranexCard(tr("Audio Remap"), QStringLiteral("waveform"), audioCard(rows)));
    layout->addWidget(teranexCard(tr("Device Presets"), QStringLiteral("square.grid.2x2"), presetCard(rows)));
    layout->addStretch(1);
    return content;
}

// Adds the two sliders of one pair, each limited by the other's current value. The box must
// already have a layout, because both are added through it.
void TeranexView::levelPair(TeranexRows &rows, QWidget *box, const QString &lowKey, const QString &highKey,
                            const QString &label)
{
    const QString block = QStringLiteral("VIDEO ADJUST");
    // Reads both ends afresh on each call, so moving one slider changes the range of the other at
    // the next update. The view is captured to reach the controller, and the keys are copied.
    const auto ranges = [this, block, lowKey, highKey] {
        const TeranexConfig &config = controller_.teranexConfig();
        return TeranexRules::levelRanges(config.integer(block, lowKey), config.integer(block, highKey));
    };
    // The neutral value is the outer limit, 4 for the low end and 1019 for the high end.
    // levelRanges keeps that limit inside the range whatever the other end is, so a reset always
    // lands on a permitted value.
    const auto low = [ranges, block, lowKey, label] {
        const auto range = ranges().first;
        return TeranexConfig::Control{block, lowKey, label + QStringLiteral(" low"), range.lower, range.upper,
                                      4,     {}};
    };
    const auto high = [ranges, block, highKey, label] {
        const auto range = ranges().second;
        return TeranexConfig::Control{
            block, highKey, label + QStringLiteral(" high"), range.lower, range.upper, 1019, {}};
    };
    box->layout()->addWidget(rows.slider(low));
    box->layout()->addWidget(rows.slider(high));
}

QWidget *TeranexView::levelsCard(TeranexRows &rows)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(4, &layout);
    // levelPair adds to the same layout that is held here, so the order of these calls is the
    // order on screen: luma, divider, chroma, note.
    levelPair(rows, box, QStringLiteral("Luma low"), QStringLiteral("Luma high"), QStringLiteral("Luma"));
    layout->addWidget(DeviceStyle::divider(box));
    levelPair(rows, box, QStringLiteral("Chroma low"), QStringLiteral("Chroma high"),
              QStringLiteral("Chroma"));
    layout->addWidget(
        footnote(tr("10-bit code values. 4 and 1019 are the widest SDI allows — 0–3 and 1020–1023 "
                    "are reserved for sync.")));
    return box;
}

QWidget *TeranexView::noiseCard(TeranexRows &rows)
{
    // One block serves the toggles; the sliders carry their own block and key inside each control.
    const QString block = QStringLiteral("NOISE REDUCTION");
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(2, &layout);
    // The main switch stands above the strength sliders, and the two viewing aids follow under a
    // divider.
    layout->addWidget(rows.toggle(tr("Noise reduction"), block, QStringLiteral("Enabled"),
                                  QStringLiteral("camera.filters")));
    for (const TeranexConfig::Control &control : TeranexConfig::noiseControls())
        layout->addWidget(rows.slider([control] { return control; }));
    layout->addWidget(DeviceStyle::divider(box));
    layout->addWidget(rows.toggle(tr("Split screen"), block, QStringLiteral("Split screen"),
                                  QStringLiteral("rectangle.split.2x1"),
                                  tr("Processed and unprocessed side by side.")));
    layout->addWidget(rows.toggle(tr("Red overlay"), block, QStringLiteral("Red overlay"),
                                  QStringLiteral("eye"), tr("Shows what the noise reducer is removing.")));
    return box;
}

QWidget *TeranexView::advancedCard(TeranexRows &rows)
{
    // The three switches can be changed here, while source type and processing are readouts and
    // are never written.
    const QString block = QStringLiteral("VIDEO ADVANCED");
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(2, &layout);
    layout->addWidget(
        rows.toggle(tr("Clean cadence"), block, QStringLiteral("Clean cadence"), QStringLiteral("film")));
    layout->addWidget(rows.toggle(tr("Scenecut detection"), block, QStringLiteral("Scenecut detect"),
                                  QStringLiteral("scissors")));
    layout->addWidget(rows.toggle(tr("Anti-alias"), block, QStringLiteral("AntiAlias"),
                                  QStringLiteral("square.on.square.dashed")));
    layout->addWidget(DeviceStyle::divider(box));
    layout->addWidget(rows.readout(
        tr("Source type"), [&rows, block] { return rows.value(block, QStringLiteral("Source type")); },
        QStringLiteral("doc.badge.gearshape")));
    layout->addWidget(DeviceStyle::divider(box));
    layout->addWidget(rows.readout(
        tr("Processing"), [&rows, block] { return rows.value(block, QStringLiteral("Processing")); },
        QStringLiteral("cpu")));
    return box;
}

QWidget *TeranexView::testPatternCard(TeranexRows &rows)
{
    // Both pickers choose from the same pattern list but write different keys, given as the second
    // argument: Output for the normal picture and No signal for the loss of input.
    return divided(
        2,
        {rows.patternPicker(tr("Output"), QStringLiteral("Output"), QStringLiteral("rectangle.on.rectangle"),
                            tr("What the converter puts out instead of the input.")),
         rows.patternPicker(tr("On signal loss"), QStringLiteral("No signal"),
                            QStringLiteral("exclamationmark.triangle"),
                            tr("Shown automatically when the input goes away.")),
         rows.toggle(tr("Motion"), QStringLiteral("TEST PATTERN"), QStringLiteral("Motion"),
                     QStringLiteral("move.3d")),
         rows.readout(
             tr("Horizontal rate"),
             [&rows] {
                 // The key is spelt with a capital R in Rate, unlike most keys here, and has to
                 // match the reported name.
                 return rows.value(QStringLiteral("TEST PATTERN"), QStringLiteral("Horizontal Rate"));
             },
             QStringLiteral("speedometer"))});
}

QWidget *TeranexView::genlockCard(TeranexRows &rows)
{
    const QString block = QStringLiteral("GENLOCK");
    // An empty divided box is used for its layout alone: the two offsets go in with no line
    // between them and then count as one row of the card.
    QWidget *offsets = divided(0, {});
    // Both offsets accept whole steps from -100 to 100, passed to the stepper as its limits.
    offsets->layout()->addWidget(rows.stepper(tr("Line offset"), block, QStringLiteral("Line offset"), -100,
                                              100, QStringLiteral("arrow.up.and.down")));
    offsets->layout()->addWidget(rows.stepper(tr("Pixel offset"), block, QStringLiteral("Pixel offset"), -100,
                                              100, QStringLiteral("arrow.left.and.right")));
    // Type and reference are reported by the unit and only shown; the offsets are the part of this
    // card that can be changed.
    return divided(
        2,
        {rows.readout(
             tr("Genlock"), [&rows, block] { return rows.value(block, QStringLiteral("Type")); },
             QStringLiteral("clock.arrow.2.circlepath")),
         rows.readout(
             tr("Reference"), [&rows, block] { return rows.value(block, QStringLiteral("Gen reference")); },
             QStringLiteral("waveform.path.ecg")),
         offsets});
}

QWidget *TeranexView::ancillaryCard(TeranexRows &rows)
{
    const QString block = QStringLiteral("ANCILLARY DATA");
    // The same reader pattern as on the page, but bound to the sheet's row set, which lives as
    // long as the sheet.
    const auto value = [&rows, block](const QString &key) {
        return [&rows, block, key] { return rows.value(block, key); };
    };
    // Closed captions join three settings in one line, so that row reads the whole configuration
    // while the others read a single key.
    return divided(
        2,
        {rows.readout(tr("Timecode"), value(QStringLiteral("Timecode source")), QStringLiteral("clock")),
         rows.readout(tr("Timecode mode"), value(QStringLiteral("Timecode mode")),
                      QStringLiteral("clock.badge")),
         rows.readout(tr("Drop frame"), value(QStringLiteral("Timecode drop frame mode")),
                      QStringLiteral("film.stack")),
         rows.readout(
             tr("Closed captions"),
             [this] { return TeranexRules::closedCaptions(controller_.teranexConfig()); },
             QStringLiteral("captions.bubble")),
         rows.readout(tr("AFD"), value(QStringLiteral("AFD insert type")), QStringLiteral("aspectratio"))});
}

// Makes one tile per output channel, 16 in all. The tiles use the router state and not the
// converter's settings: the menu calls take on the controller, and the face follows the route on
// the primary level.
QWidget *TeranexView::audioCard(TeranexRows &rows)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(10, &layout);
    layout->addWidget(
        footnote(tr("Each output channel takes its audio from one input channel. This is ordinary "
                    "routing, so takes, undo and presets all apply.")));
    auto *grid = new AdaptiveGridLayout(150, 10, 10, Qt::AlignCenter);
    // Outputs and inputs count from 0 inside and from 1 on screen.
    for (int output = 0; output < 16; ++output) {
        auto *cell = new RouteTile(
            [this, output](QMenu &menu) {
                // Looked up inside the filler, so a menu filled later shows the sources and the
                // route as they are then. With no route the optional is empty and no entry gets a
                // checkmark.
                const auto routed = controller_.state().source(output, controller_.primaryLevel());
                for (const Port &port : controller_.state().sources) {
                    // Qt reads an ampersand in an action's text as a shortcut mark, so the label
                    // is passed through vtLiteralMnemonics first.
                    QAction *item = menu.addAction(vtLiteralMnemonics(port.label));
                    if (routed == port.index)
                        item->setIcon(SymbolIcon::icon(QStringLiteral("checkmark")));
                    // Copied because the port reference belongs to the loop, while the action may
                    // be triggered long after it.
                    const int source = port.index;
                    connect(item, &QAction::triggered, this,
                            [this, source, output] { controller_.take(source, output); });
                }
            },
            SystemColor::orange, box);
        // audioCells finds the tiles by this prefix, so the two must change together.
        cell->setObjectName(QStringLiteral("audio:%1").arg(output));
        grid->addWidget(cell);
        // The update is kept by the row set, not by the tile. The guarded pointer turns null when
        // the tile is deleted, and the update then does nothing.
        QPointer<RouteTile> guard(cell);
        rows.follow([this, guard, output] {
            if (!guard)
                return;
            const auto routed = controller_.state().source(output, controller_.primaryLevel());
            // For output 2 fed from input 4 the face reads 3, Out 3 and In 5; with no route it
            // shows a dash and the last field is true.
            guard->setFace({QString::number(output + 1), QStringLiteral("Out %1").arg(output + 1),
                            routed ? QStringLiteral("In %1").arg(*routed + 1) : QStringLiteral("—"),
                            !routed});
            guard->setAccessibleName(TeranexRules::audioCellName(output, routed));
        });
    }
    layout->addLayout(grid);
    return box;
}

// Shows the stored names without any way to recall or save a preset; the tiles come from
// presetCell and have no menu.
QWidget *TeranexView::presetCard(TeranexRows &rows)
{
    QVBoxLayout *layout = nullptr;
    QWidget *box = stack(10, &layout);
    layout->addWidget(footnote(tr("The six slots stored on the converter itself.")));
    auto *grid = new AdaptiveGridLayout(150, 10, 10, Qt::AlignCenter);
    QList<RouteTile *> cells;
    for (int slot = 0; slot < 6; ++slot) {
        // Tiles start without a name and get it from the update below.
        RouteTile *cell = presetCell(slot, QString());
        cell->setParent(box);
        grid->addWidget(cell);
        cells.append(cell);
    }
    rows.follow([this, cells] {
        const QStringList names = controller_.teranexConfig().presetNames();
        // Names are matched to slots by position. A list shorter than six leaves the remaining
        // tiles as they were, and extra names are ignored.
        for (qsizetype i = 0; i < cells.size() && i < names.size(); ++i) {
            cells[i]->setFace({QString::number(i + 1), QString(), names[i], false});
            cells[i]->setAccessibleName(names[i]);
        }
    });
    layout->addLayout(grid);
    return box;
}

#include "moc_TeranexView.cpp"
