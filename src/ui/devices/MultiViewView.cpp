/*
 * Shows the unit's layout, monitoring, windows and overlays as four cards and sends the operator's
 * choices to the controller. The cards are built once; refresh fills them from the controller's
 * state and settings at the start and on each change, and showWindows brings the window tiles into
 * line. Choices travel the other way, as take for routing and setDeviceSetting for settings, and
 * refresh then shows what the controller holds. Which output is which, and what a layout writes,
 * is decided in MultiViewRules.
 */
#include "ui/devices/MultiViewView.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/LayoutPicker.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"
#include "ui/devices/DeviceStyle.h"
#include "ui/devices/MultiViewRules.h"
#include "ui/devices/RouteTile.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct Overlay {
    const char *title;
    const char *symbol;
    const char *footnote;
    const char *key;
};
// The order matters twice: the rows appear in it, and refresh pairs entry i with overlays_[i]. The
// key is the setting that is read and written; an entry with a footnote also gets a divider above
// its row.
const Overlay overlays[] = {
    {"Window borders", "rectangle.split.2x2", nullptr, "Display border"},
    {"Source labels", "textformat", nullptr, "Display labels"},
    {"Audio meters", "waveform", nullptr, "Display audio meters"},
    {"SDI tally", "light.beacon.max", nullptr, "Display SDI tally"},
    {"Widescreen SD (16:9)", "aspectratio", "Off outputs standard definition as 4:3.",
     "Widescreen SD enabled"},
};

QWidget *multiViewCard(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}

QVBoxLayout *column(QWidget *box, int spacing)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

MultiViewView::MultiViewView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("multiViewView"));
    auto *content = new QWidget;
    // Past the widest column a panel takes, the cards stay put at the leading edge.
    content->setMaximumWidth(VTPanelColumn::maximumColumnWidth);
    cards_ = new QGridLayout(content);
    cards_->setSpacing(14);
    const double clearance = EnvScope::controlBarClearance(parent ? parent : this);
    // The cast drops the fraction: a clearance of 60.5 gives a bottom margin of 76.
    cards_->setContentsMargins(0, 10, 0, int(clearance) + 16);
    // arrange picks cards by their index in this list, so 0 is layout, 1 monitoring, 2 windows and
    // 3 overlays. The calls also create the widgets that refresh uses, so they come before it.
    cardOrder_ = {layoutCard(), monitoringCard(), windowsCard(), overlaysCard()};
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(scroll);
    arrange();
    refresh();
    connect(&controller_, &RouterController::changed, this, &MultiViewView::refresh);
}

void MultiViewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing the break between one and two columns moves the cards; other resizes leave the
    // grid alone.
    if (MultiViewRules::twoColumns(width()) != twoColumn_)
        arrange();
}

void MultiViewView::arrange()
{
    twoColumn_ = MultiViewRules::twoColumns(width());
    // removeWidget takes a card out of the grid but neither deletes nor reparents it, so the same
    // cards can be added again at new cells.
    for (QWidget *each : std::as_const(cardOrder_))
        cards_->removeWidget(each);
    // Two columns: layout and monitoring above, windows and overlays below; one column: in order.
    const QList<int> order = twoColumn_ ? QList<int>{0, 1, 2, 3} : QList<int>{0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        QWidget *each = cardOrder_[order[i]];
        // In two columns i = 2 lands in row 1, column 0, which is the windows card; in one column
        // windows come second, straight after the layout.
        if (twoColumn_)
            cards_->addWidget(each, i / 2, i % 2, Qt::AlignTop);
        else
            cards_->addWidget(each, i, 0, Qt::AlignTop);
    }
    // Row 4 is empty in both forms, as one column ends at row 3; it takes the spare height and
    // keeps the cards at the top.
    cards_->setRowStretch(4, 1);
}

QWidget *MultiViewView::layoutCard()
{
    auto *box = new QWidget;
    QVBoxLayout *layout = column(box, 16);
    auto *pickerHolder = new QWidget(box);
    // Left empty here; the first refresh puts the picker in, once it has the choices.
    pickerBox_ = column(pickerHolder, 0);
    layout->addWidget(pickerHolder);
    layoutNotice_ = DeviceStyle::label(QString(), Font::vtSupport(), SystemColor::secondaryLabel, box);
    layoutNotice_->setWordWrap(true);
    layoutNotice_->setObjectName(QStringLiteral("layoutNotice"));
    layoutNotice_->hide();
    layout->addWidget(layoutNotice_);
    layout->addWidget(DeviceStyle::divider(box));
    format_ = DeviceStyle::valueLabel(nullptr);
    QFont mono = Font::vtBody();
    mono.setFamily(DesignFonts::monospacedFamily());
    format_->setFont(mono);
    DeviceStyle::tone(format_, SystemColor::secondaryLabel);
    layout->addWidget(new SettingRow(tr("Output format"), QStringLiteral("tv"), std::nullopt, format_, box));
    return multiViewCard(tr("Screen Layout"), QStringLiteral("rectangle.3.group"), box);
}

QWidget *MultiViewView::windowsCard()
{
    auto *box = new QWidget;
    QVBoxLayout *layout = column(box, 6);
    soloNotice_ = DeviceStyle::label(tr("Solo is showing one source full screen. Pick it under Monitoring."),
                                     Font::vtSupport(), SystemColor::secondaryLabel, box);
    soloNotice_->setWordWrap(true);
    soloNotice_->setContentsMargins(0, 6, 0, 6);
    soloLine_ =
        vtSymbolLine(QStringLiteral("rectangle.inset.filled"), soloNotice_, SystemColor::secondaryLabel);
    grid_ = new QWidget(box);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(4, 4, 4, 4);
    gridLayout_->setSpacing(10);
    // refresh casts this effect back to its type without a check, so grid_ must keep an opacity
    // effect. It dims the tiles while Solo is on but does not disable them.
    grid_->setGraphicsEffect(new QGraphicsOpacityEffect(grid_));
    layout->addWidget(soloLine_);
    layout->addWidget(grid_);
    return multiViewCard(tr("View Windows"), QStringLiteral("square.grid.2x2"), box);
}

// The output is asked for each time the menu opens, since the solo and audio outputs move with the
// number of destinations; when there is none, the menu stays empty. The function is captured by
// copy, because the reference may be gone by the time the menu opens.
QToolButton *MultiViewView::sourceButton(const std::function<std::optional<int>()> &output)
{
    auto *button = new QToolButton;
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, output] {
        menu->clear();
        if (const auto destination = output())
            fillSources(*menu, *destination);
    });
    return button;
}

// Adds to whatever the menu already holds; sourceButton clears its menu first.
void MultiViewView::fillSources(QMenu &menu, int destination)
{
    const RouterState &state = controller_.state();
    const auto current = state.source(destination, controller_.primaryLevel());
    for (const Port &port : state.sources) {
        QAction *item = menu.addAction(vtLiteralMnemonics(port.label));
        // With no current source the optional is empty and equals no index, so no item is marked.
        if (current == port.index)
            item->setIcon(SymbolIcon::icon(QStringLiteral("checkmark")));
        // A copy, because the port belongs to the controller's state, which can change before the
        // item is picked.
        const int source = port.index;
        connect(item, &QAction::triggered, this,
                [this, source, destination] { controller_.take(source, destination); });
    }
}

QWidget *MultiViewView::monitoringCard()
{
    auto *box = new QWidget;
    QVBoxLayout *layout = column(box, 8);
    solo_ = sourceButton(
        [this] { return MultiViewRules::soloOutput(int(controller_.state().destinations.size())); });
    solo_->setAccessibleName(tr("Solo source"));
    audio_ = sourceButton(
        [this] { return MultiViewRules::audioOutput(int(controller_.state().destinations.size())); });
    audio_->setAccessibleName(tr("Monitored audio"));
    soloRow_ = new SettingRow(tr("Solo source"), QStringLiteral("rectangle.inset.filled"),
                              tr("Shown full screen when the layout is Solo."), solo_, box);
    monitorDivider_ = DeviceStyle::divider(box);
    audioRow_ = new SettingRow(tr("Monitored audio"), QStringLiteral("speaker.wave.2.fill"),
                               tr("Whose embedded audio the monitor output carries."), audio_, box);
    layout->addWidget(soloRow_);
    layout->addWidget(monitorDivider_);
    layout->addWidget(audioRow_);
    return multiViewCard(tr("Monitoring"), QStringLiteral("speaker.wave.2"), box);
}

QWidget *MultiViewView::overlaysCard()
{
    auto *box = new QWidget;
    QVBoxLayout *layout = column(box, 2);
    for (const Overlay &overlay : overlays) {
        const QString key = QString::fromLatin1(overlay.key);
        if (overlay.footnote) {
            auto *line = DeviceStyle::divider(box);
            layout->addSpacing(4);
            layout->addWidget(line);
            layout->addSpacing(4);
        }
        auto *toggle = new QCheckBox;
        toggle->setObjectName(QStringLiteral("overlay:") + key);
        toggle->setAccessibleName(tr(overlay.title));
        // clicked comes from a click and not from setChecked, so refresh can set the box without
        // the value being written back to the unit.
        connect(toggle, &QCheckBox::clicked, this, [this, key](bool on) {
            controller_.setDeviceSetting(key, on ? QStringLiteral("true") : QStringLiteral("false"));
        });
        overlays_.append(toggle);
        const auto footnote = overlay.footnote ? std::optional(tr(overlay.footnote)) : std::nullopt;
        layout->addWidget(
            new SettingRow(tr(overlay.title), QString::fromLatin1(overlay.symbol), footnote, toggle, box));
    }
    return multiViewCard(tr("On-screen Overlays"), QStringLiteral("square.on.square"), box);
}

void MultiViewView::selectLayout(const QString &title)
{
    // The list of writes is complete before the first is sent, so settings that change along the
    // way cannot alter the rest. From Solo to 3x3 this sends Solo enabled as false and then Layout
    // as 3x3.
    for (const MultiViewRules::Write &write : MultiViewRules::selectLayout(controller_.deviceConfig(), title))
        controller_.setDeviceSetting(write.key, write.value);
}

void MultiViewView::refresh()
{
    const MultiViewConfig &config = controller_.deviceConfig();
    const QStringList choices = MultiViewRules::layoutChoices(config);
    const QString active = MultiViewRules::activeLayout(config);
    // The tiles of the choices that stay are kept; a new selection moves the mark.
    QList<MultiViewLayoutPicker::Option> options;
    for (const QString &choice : choices)
        options.append({choice, MultiViewRules::layoutColumns(choice)});
    if (!picker_) {
        picker_ =
            new MultiViewLayoutPicker(options, active, [this](const QString &title) { selectLayout(title); });
        pickerBox_->addWidget(picker_);
    } else {
        picker_->setOptions(options, active);
    }
    const std::optional<QString> refusal = MultiViewRules::layoutRefusal(config);
    layoutNotice_->setText(refusal.value_or(QString()));
    layoutNotice_->setVisible(refusal.has_value());
    DeviceStyle::setElided(format_, DeviceStyle::orDash(config.raw.value(QStringLiteral("Output format"))));
    const bool solo = MultiViewRules::soloOn(config);
    soloLine_->setVisible(solo);
    static_cast<QGraphicsOpacityEffect *>(grid_->graphicsEffect())->setOpacity(solo ? 0.45 : 1);
    showWindows();
    const int destinations = int(controller_.state().destinations.size());
    const auto soloOut = MultiViewRules::soloOutput(destinations);
    const auto audioOut = MultiViewRules::audioOutput(destinations);
    // With one destination only the audio row shows, and with none neither; the divider needs
    // both.
    soloRow_->setVisible(soloOut.has_value());
    audioRow_->setVisible(audioOut.has_value());
    monitorDivider_->setVisible(soloOut && audioOut);
    const RouterState &state = controller_.state();
    const int level = controller_.primaryLevel();
    if (soloOut)
        solo_->setText(vtLiteralMnemonics(MultiViewRules::sourceName(state, state.source(*soloOut, level))));
    if (audioOut)
        audio_->setText(
            vtLiteralMnemonics(MultiViewRules::sourceName(state, state.source(*audioOut, level))));
    for (qsizetype i = 0; i < overlays_.size(); ++i) {
        const bool on = config.boolValue(QString::fromLatin1(overlays[i].key));
        if (overlays_[i]->isChecked() != on)
            overlays_[i]->setChecked(on);
    }
}

// The tiles that stay are moved, not made again: a window's open menu stays open while the unit
// changes its layout. Only tiles past a smaller count go.
void MultiViewView::placeWindows(int count, int columns)
{
    // Counts the calls, not the tiles made.
    ++cellBuilds_;
    // Tiles go from the end, so cells_[i] stays window i and the number each tile's menu captured
    // stays right. Deleting a tile also takes it out of the grid.
    while (cells_.size() > count)
        delete cells_.takeLast();
    // The tiles left are taken out before the last loop adds them again at cells that fit the new
    // column count.
    for (RouteTile *cell : std::as_const(cells_))
        gridLayout_->removeWidget(cell);
    for (int window = int(cells_.size()); window < count; ++window) {
        auto *cell = new RouteTile([this, window](QMenu &menu) { fillSources(menu, window); },
                                   SystemColor::secondaryLabel, grid_, RouteTile::Arrangement::nameFirst);
        cell->setObjectName(QStringLiteral("window:%1").arg(window));
        cell->setMinimumHeight(64);
        cells_.append(cell);
    }
    // Window 5 in three columns goes to row 1, column 2. columns must be at least 1, which
    // showWindows ensures before it calls.
    for (int window = 0; window < count; ++window)
        gridLayout_->addWidget(cells_[window], window / columns, window % columns);
    // showWindows compares against this pair and calls again only when count or columns differ.
    gridShape_ = qMakePair(count, columns);
}

void MultiViewView::showWindows()
{
    const MultiViewConfig &config = controller_.deviceConfig();
    const RouterState &state = controller_.state();
    const int count = MultiViewRules::visibleViewCount(int(state.destinations.size()), config);
    const int columns = std::max(config.columns(), 1);
    if (qMakePair(count, columns) != gridShape_)
        placeWindows(count, columns);
    const int level = controller_.primaryLevel();
    const auto audioOut = MultiViewRules::audioOutput(int(state.destinations.size()));
    const auto monitored = audioOut ? state.source(*audioOut, level) : std::nullopt;
    for (int window = 0; window < cells_.size(); ++window) {
        // A window's index is also its destination's index, as the windows are the first outputs.
        const auto source = state.source(window, level);
        // Without the test on source, an unrouted window would match an unrouted monitor output,
        // since two empty optionals are equal. Several windows are marked when they show the
        // monitored source.
        const bool heard = source && monitored == source;
        cells_[window]->setFace({QString::number(window + 1), MultiViewRules::windowName(state, window),
                                 MultiViewRules::sourceName(state, source), !source,
                                 heard ? QStringLiteral("speaker.wave.2.fill") : QString()});
        const QString spoken = MultiViewRules::windowSpoken(state, window, source);
        // Set only when the words differ, so an unchanged tile causes no accessibility update on a
        // refresh.
        if (cells_[window]->accessibleName() != spoken)
            cells_[window]->setAccessibleName(spoken);
        cells_[window]->setAccessibleDescription(heard ? tr("Audio monitored from this window") : QString());
    }
}

#include "moc_MultiViewView.cpp"
