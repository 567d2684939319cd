#include "ui/camera/CameraView.h"

#include "control/RouterController.h"
#include "core/CameraPresetStore.h"
#include "ui/camera/CameraColorCard.h"
#include "ui/camera/CameraExposureCard.h"
#include "ui/camera/CameraFocusCard.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraPadCard.h"
#include "ui/camera/CameraPresetsCard.h"
#include "ui/camera/CameraStyle.h"
#include "ui/camera/CameraWhiteBalanceCard.h"
#include "ui/camera/CameraZoomCard.h"
#include "ui/camera/HeadChips.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What decides the panel's layout; any other change updates widgets in place. A rig's heads come,
// go or are renamed among the chips, which stay; only whether there is a choice of head decides
// whether the chips are there. What a head can do shows and hides whole cards, rows, footnotes and
// enabled states, and sets the speed ranges and focus choices, all in place. The head goes with
// every disconnect and comes with every connect, and another head of the rig may be another model:
// the page, its cards and their open menus stay through that.
bool sameShape(const CameraFacts &a, const CameraFacts &b)
{
    return (a.roster.size() >= 2) == (b.roster.size() >= 2);
}
} // namespace

CameraView::CameraView(RouterController &controller, CameraPresetStore *presets, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , presets_(presets)
    , motion_(new CameraMotion(controller, this))
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("cameraView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    facts_ = CameraFacts::derive(controller_);
    rebuild();
    connect(&controller_, &RouterController::changed, this, &CameraView::refresh);
    if (presets_) {
        connect(presets_, &CameraPresetStore::changed, this, [this] {
            if (presetsCard_)
                presetsCard_->show(facts_);
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            releaseHeldControls();
    });
    connect(presenter_, &SheetPresenter::cleared, this, [this] { renaming_.reset(); });
}

CameraView::~CameraView()
{
    releaseHeldControls();
    // The cards go while the motion state they report to still exists.
    delete page_;
    page_ = nullptr;
}

void CameraView::releaseHeldControls()
{
    motion_->releaseHeldControls();
}

void CameraView::refresh()
{
    CameraFacts next = CameraFacts::derive(controller_);
    // Retired here rather than by the colour card, which is built again when the head's declared
    // parameters change: that change answers drafts too.
    if (CameraColorCard::reportedColors(next) != CameraColorCard::reportedColors(facts_))
        CameraColorCard::retireAnsweredDrafts(colorDrafts_, next);
    const bool rebuildNeeded = !sameShape(next, facts_);
    const bool otherColors = CameraColorCard::declared(next) != CameraColorCard::declared(facts_);
    facts_ = std::move(next);
    if (rebuildNeeded) {
        rebuild();
        return;
    }
    if (otherColors)
        remakeColorCard();
    showFacts();
}

void CameraView::showFacts()
{
    if (chips_)
        chips_->show(facts_);
    pad_->show(facts_);
    const CameraCapabilities &can = facts_.capabilities;
    zoom_->show(facts_);
    zoomCard_->setVisible(can.supportsZoom);
    focus_->show(facts_);
    focusCard_->setVisible(can.supportsFocus);
    presetsCard_->show(facts_);
    presetsBox_->setVisible(can.supportsPresets);
    presetsRoom_->setVisible(!can.supportsPresets);
    footnote_->setVisible(
        !(facts_.shading.canSetExposureMode && facts_.shading.canSetWhiteBalanceTemperature));
    whiteBalance_->show(facts_);
    exposure_->show(facts_);
    color_->show(facts_);
    gate_->setVisible(facts_.gate.has_value());
    CameraStyle::setText(gateText_, facts_.gate.value_or(QString()));
    // The line is read as its sentence, the warning symbol adding nothing to it.
    gate_->setAccessibleName(facts_.gate.value_or(QString()));
}

QWidget *CameraView::heading(const QString &title)
{
    QFont font = Font::scaled(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QLabel *label = CameraStyle::label(title.toUpper(), font, SystemColor::tertiaryLabel, content_);
    label->setAccessibleDescription(tr("Heading"));
    return label;
}

QWidget *CameraView::card(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12, content_);
    made->setAccessibleName(title);
    return made;
}

QWidget *CameraView::buildMovement(bool withHeading)
{
    auto *column = new QWidget(content_);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    if (withHeading)
        stack->addWidget(heading(tr("Movement")));
    auto *grid = new QHBoxLayout;
    grid->setSpacing(14);
    pad_ = new CameraPadCard(*motion_, facts_);
    grid->addWidget(card(tr("Pan / Tilt"), QStringLiteral("dpad"), pad_), 0, Qt::AlignTop);
    auto *side = new QVBoxLayout;
    side->setSpacing(14);
    // Every card is made, and those the head cannot use are hidden (see showFacts).
    zoom_ = new CameraZoomCard(*motion_, facts_);
    zoomCard_ = card(tr("Zoom"), QStringLiteral("magnifyingglass"), zoom_);
    side->addWidget(zoomCard_);
    focus_ = new CameraFocusCard(*motion_, facts_);
    focusCard_ = card(tr("Focus"), QStringLiteral("camera.metering.spot"), focus_);
    side->addWidget(focusCard_);
    side->addStretch(1);
    grid->addLayout(side, 1);
    stack->addLayout(grid);
    presetsBox_ = new QWidget(column);
    auto *presetsStack = new QVBoxLayout(presetsBox_);
    presetsStack->setContentsMargins(0, 0, 0, 0);
    presetsStack->setSpacing(12);
    if (presets_)
        presetsStack->addWidget(StoreSaveNotice::following(*presets_, presetsBox_));
    presetsCard_ = new CameraPresetsCard(*motion_, presets_);
    presetsCard_->onRename = [this](const CameraPreset &preset) { openRename(preset); };
    presetsStack->addWidget(
        card(tr("Presets"), QStringLiteral("square.grid.2x2"), new CardScroll(presetsCard_)), 1);
    stack->addWidget(presetsBox_, 1);
    // The room the presets leave to a head without them.
    presetsRoom_ = new QWidget(column);
    stack->addWidget(presetsRoom_, 1);
    return column;
}

QWidget *CameraView::buildShading()
{
    auto *column = new QWidget(content_);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(heading(tr("Shading")));
    gate_ = new QWidget(column);
    auto *gateRow = new QHBoxLayout(gate_);
    gateRow->setContentsMargins(0, 0, 0, 0);
    gateRow->setSpacing(6);
    auto *symbol = new QLabel(gate_);
    followAppearance(symbol, [symbol] {
        symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 11,
                                             SystemColors::current(VTColor::warning),
                                             symbol->devicePixelRatioF()));
    });
    gateRow->addWidget(symbol, 0, Qt::AlignTop);
    gateText_ = new QLabel(gate_);
    gateText_->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(gateText_);
    gateRow->addWidget(gateText_, 1);
    stack->addWidget(gate_);
    whiteBalance_ = new CameraWhiteBalanceCard(controller_, *motion_, facts_);
    stack->addWidget(card(tr("White Balance"), QStringLiteral("thermometer.sun"), whiteBalance_));
    exposure_ = new CameraExposureCard(*motion_, facts_);
    stack->addWidget(card(tr("Exposure"), QStringLiteral("camera.aperture"), exposure_));
    shadingStack_ = stack;
    colorCard_ = nullptr;
    remakeColorCard();
    footnote_ =
        new QLabel(tr("Exposure auto/manual and colour-temperature values aren't in the verified command "
                      "set, so they have no controls here."),
                   column);
    footnote_->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(footnote_);
    stack->addWidget(footnote_);
    // The note on what has no controls reads under the cards it speaks of; the room the column
    // does not need stays below it.
    stack->addStretch(1);
    return column;
}

// The colour card's sliders are those the head declares: another head's card takes its place in
// the column, and the rest of the page stays.
void CameraView::remakeColorCard()
{
    const int at = colorCard_ ? shadingStack_->indexOf(colorCard_) : shadingStack_->count();
    delete colorCard_;
    color_ = new CameraColorCard(*motion_, colorDrafts_, facts_);
    const bool sliders = !facts_.shading.colorParameters.isEmpty();
    colorCard_ = card(tr("Colour"), QStringLiteral("paintpalette"), color_);
    shadingStack_->insertWidget(at, colorCard_, sliders ? 1 : 0);
}

void CameraView::rebuild()
{
    ++builds_;
    releaseHeldControls();
    delete page_;
    chips_ = nullptr;
    colorCard_ = nullptr;
    content_ = new QWidget;
    content_->installEventFilter(this);
    auto *stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    if (facts_.roster.size() >= 2) {
        chips_ = new HeadChips(controller_, content_);
        stack->addWidget(chips_);
    }
    oneColumn_ = CameraFacts::oneColumn(paneWidth_);
    if (oneColumn_) {
        panePicker_ =
            new VTSegment(tr("Section"), VTSegment::titled({tr("Movement"), tr("Shading")}), content_);
        panePicker_->setSelectsOnPick(false);
        connect(panePicker_, &VTSegment::picked, this,
                [this](int index) { setPane(index == 0 ? Pane::movement : Pane::shading); });
        stack->addWidget(panePicker_);
        movement_ = buildMovement(false);
        shading_ = buildShading();
        stack->addWidget(movement_, 1);
        stack->addWidget(shading_, 1);
    } else {
        panePicker_ = nullptr;
        auto *columns = new QHBoxLayout;
        columns->setSpacing(14);
        movement_ = buildMovement(true);
        shading_ = buildShading();
        // Two columns start at 820, where an even split already gives the shading column more than
        // its 380: it is always 380 wide here, and the movement column takes the rest.
        shading_->setFixedWidth(380);
        columns->addWidget(movement_, 1);
        columns->addWidget(shading_);
        stack->addLayout(columns, 1);
    }
    page_ = new PanelPage(EnvScope::controlBarClearance(this), content_, this);
    layout()->addWidget(page_);
    showPane();
    showFacts();
}

void CameraView::setPane(Pane pane)
{
    pane_ = pane;
    showPane();
}

void CameraView::showPane()
{
    if (panePicker_)
        panePicker_->setCurrent(pane_ == Pane::movement ? 0 : 1);
    movement_->setVisible(!oneColumn_ || pane_ == Pane::movement);
    shading_->setVisible(!oneColumn_ || pane_ == Pane::shading);
}

bool CameraView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == content_ && event->type() == QEvent::Resize) {
        paneWidth_ = content_->width();
        // The layout changes after this event; rebuilding inside it would delete its sender.
        if (CameraFacts::oneColumn(paneWidth_) != oneColumn_)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (CameraFacts::oneColumn(paneWidth_) != oneColumn_)
                        rebuild();
                },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CameraView::openRename(const CameraPreset &preset)
{
    renameDraft_ = preset.name;
    renaming_ = preset;
    presenter_->present(QStringLiteral("rename-preset-%1").arg(preset.id), [this](QWidget *window) {
        auto *dialog = new QDialog(window);
        dialog->setWindowTitle(tr("Rename preset"));
        auto *form = new QVBoxLayout(dialog);
        auto *title = new QLabel(tr("Rename preset"), dialog);
        title->setFont(Font::vtSection());
        form->addWidget(title);
        auto *field = new QLineEdit(renameDraft_, dialog);
        field->setPlaceholderText(tr("Name"));
        field->setAccessibleName(tr("Name"));
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) { renameDraft_ = text; });
        form->addWidget(field);
        auto *buttons = new QDialogButtonBox(dialog);
        QPushButton *save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
        buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
        vtConfirmButton(save);
        connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog] {
            saveRename(renameDraft_);
            dialog->accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        form->addWidget(buttons);
        return dialog;
    });
}

void CameraView::saveRename(const QString &name)
{
    if (renaming_ && presets_)
        presets_->rename(*renaming_, name, facts_.presetScope, facts_.capabilities.presetCount);
    renaming_.reset();
}

#include "moc_CameraView.cpp"
