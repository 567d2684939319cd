/*
 * Builds the panel once and then keeps it current: each RouterController::changed signal runs
 * refresh(), which rereads the raw settings map and updates texts, visibility and picker contents
 * on the existing widgets. The constructor makes the page, the status card, the input and device
 * cards and a parked output card before the first refresh(). arrange() runs only when there is no
 * arrangement yet or when the need for the output card has changed. Choices in the input picker go
 * back to the driver through setDeviceSetting().
 */
#include "ui/devices/CaptureCardView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/SettingRow.h"
#include "ui/design/VTSegment.h"
#include "ui/devices/CaptureOutputCard.h"
#include "ui/devices/CapturePanel.h"
#include "ui/devices/CaptureRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A card whose content scrolls within it, kept at the top when the column makes the card taller.
QWidget *topCard(const QString &title, const QString &symbol, QWidget *content)
{
    return CapturePanel::card(title, symbol, CardScroll::atTop(content));
}

QLabel *secondary(const QString &text)
{
    return DeviceStyle::label(text, Font::vtBody(), SystemColor::secondaryLabel, nullptr);
}
} // namespace

// lamps_ is built while lampBox_ is still null. That works because it keeps a reference to the
// member, which statusCard() fills before refresh() asks for the first lamp; lampBox_ must stay
// declared ahead of lamps_.
CaptureCardView::CaptureCardView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , lamps_(CapturePanel::lamps(lampBox_))
{
    setObjectName(QStringLiteral("captureCardView"));
    stack_ = CapturePanel::content(CapturePanel::page(*this, parent));
    stack_->addWidget(CapturePanel::statusCard(tr("Status"), lampBox_));
    inputCard_ = topCard(tr("Capture Input"), QStringLiteral("cable.connector"), inputCard());
    deviceCard_ = topCard(tr("Device"), QStringLiteral("info.circle"), deviceCard());
    outputCard_ = new CaptureOutputCard(controller_);
    CapturePanel::park(outputCard_, this);
    // With cards_ still null, this first call also makes the first arrangement, so all three cards
    // must exist by now.
    refresh();
    connect(&controller_, &RouterController::changed, this, &CaptureCardView::refresh);
}

QList<QAbstractButton *> CaptureCardView::inputSegments() const
{
    // isHidden() reflects the picker's own flag, so the answer is right even before the panel is
    // on screen, when isVisible() would still be false.
    return segments_->isHidden() ? QList<QAbstractButton *>{} : segments_->segments();
}

// The cards stay for the panel's life; only whether the output card stands beside them moves them
// into another arrangement.
void CaptureCardView::arrange(bool withOutput)
{
    showsOutputCard_ = withOutput;
    cards_ = CapturePanel::arrange(cards_, {inputCard_, deviceCard_},
                                   withOutput ? QList<QWidget *>{outputCard_} : QList<QWidget *>{});
    stack_->addWidget(cards_, 1);
    if (!withOutput)
        CapturePanel::park(outputCard_, this);
}

// Makes both forms of the input choice, a plain row and a segmented picker. refresh() shows the
// row for exactly one input and the picker for two or more: "SDI" gives the row, "SDI,HDMI" the
// picker.
QWidget *CaptureCardView::inputCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    singleInput_ = secondary(QString());
    singleInputRow_ =
        new SettingRow(tr("Video input"), QStringLiteral("cable.connector"), std::nullopt, singleInput_);
    stack->addWidget(singleInputRow_);
    segments_ = new VTSegment(tr("Video input"), {}, box);
    connect(segments_, &VTSegment::chosen, this, [this](const QString &input) {
        controller_.setDeviceSetting(QStringLiteral("Video input"), input);
    });
    // The alignment keeps the picker at its own width; without it the layout would stretch it
    // across the card.
    stack->addWidget(segments_, 0, Qt::AlignLeft);
    auto *note = new QLabel(
        tr("Written to Desktop Video, so it holds after you quit and every other capture app sees it too."),
        box);
    vtFootnoteStyle(note);
    stack->addWidget(note);
    return box;
}

QWidget *CaptureCardView::deviceCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    model_ = secondary(QString());
    stack->addWidget(new SettingRow(tr("Model"), QStringLiteral("shippingbox"), std::nullopt, model_));
    outputsDivider_ = DeviceStyle::divider(box);
    stack->addWidget(outputsDivider_);
    outputs_ = secondary(QString());
    // The footnote starts as an empty string, not std::nullopt as in the Model row, because
    // refresh() later writes into footnoteLabel().
    outputsRow_ = new SettingRow(tr("Outputs"), QStringLiteral("arrow.up.right"), QString(), outputs_);
    stack->addWidget(outputsRow_);
    stack->addWidget(DeviceStyle::divider(box));
    stack->addWidget(new SettingRow(tr("Connected to"), QStringLiteral("desktopcomputer"),
                                    tr("Local hardware — not reachable over the network."),
                                    secondary(tr("This computer"))));
    return box;
}

void CaptureCardView::refresh()
{
    const auto &config = controller_.deviceConfig().raw;
    // The last argument picks the capture card's wording, "DEVICE" and "ready", over the media
    // player's.
    CapturePanel::showLamps(lamps_, lampBox_, CaptureRules::lamps(config, controller_.isConnected(), false));
    const QStringList inputs = CaptureRules::list(config, QStringLiteral("Available inputs"));
    inputCard_->setVisible(!inputs.isEmpty());
    singleInputRow_->setVisible(inputs.size() == 1);
    // value(0) gives an empty string when there are no inputs, so the list needs no check first.
    DeviceStyle::setText(singleInput_, inputs.value(0));
    segments_->setVisible(inputs.size() > 1);
    QList<VTSegment::Item> items;
    for (const QString &input : inputs)
        items.append({input, input});
    segments_->setItems(items);
    segments_->setValue(config.value(QStringLiteral("Video input")));
    segments_->setEnabled(controller_.isConnected());
    const QStringList outputs = CaptureRules::list(config, QStringLiteral("Video outputs"));
    outputsDivider_->setVisible(!outputs.isEmpty());
    outputsRow_->setVisible(!outputs.isEmpty());
    DeviceStyle::setText(outputs_, outputs.join(QStringLiteral(", ")));
    const QString footnote = CaptureRules::outputsFootnote(outputs);
    outputsRow_->footnoteLabel()->setText(footnote);
    outputsRow_->footnoteLabel()->setVisible(!footnote.isEmpty());
    // This asks the same static function the output card fills itself from, with the same map, so
    // the decision and the card's rows agree.
    const bool withOutput = !CaptureOutputCard::rows(config).isEmpty();
    if (!cards_ || withOutput != showsOutputCard_)
        arrange(withOutput);
    // The controller's model stands in only when the key is missing; a key with an empty value is
    // shown empty.
    DeviceStyle::setText(model_, config.value(QStringLiteral("Model"), controller_.state().model));
}

#include "moc_CaptureCardView.cpp"
